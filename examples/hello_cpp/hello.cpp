// liblcdsim from C++: the handles in std::unique_ptr, a greeting, and a
// pen that lights the cells the mouse is dragged over. Escape or closing
// the window ends it; Backspace clears the drawing. Under LCDSIM_DUMP it
// writes the first screen (hello.lcd as an lcdsim-render script) and ends.
#include <lcdsim/lcdsim.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct PanelFree {
    void operator()(lcdsim_panel* p) const { lcdsim_panel_free(p); }
};
struct WindowClose {
    void operator()(lcdsim_window* w) const { lcdsim_window_close(w); }
};
using Panel = std::unique_ptr<lcdsim_panel, PanelFree>;
using Window = std::unique_ptr<lcdsim_window, WindowClose>;

void Check(int result) {
    if (result < 0) throw std::runtime_error(lcdsim_last_error());
}

void DrawGreeting(lcdsim_panel* p) {
    lcdsim_clear(p);
    // 똠 is outside KS X 1001: LCDSIM_UNICODE composes it.
    Check(lcdsim_text_utf8(p, 4, 2, "안녕, LCD! 똠", LCDSIM_UNICODE));
    lcdsim_line(p, 0, 20, 128, 20);
    lcdsim_circle(p, 100, 42, 12);
}

}  // namespace

int main() {
    try {
        Panel panel(lcdsim_panel_new(128, 64, 3));
        if (!panel) throw std::runtime_error(lcdsim_last_error());
        lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
        look.look = "oled-blue";
        Window window(lcdsim_window_open(panel.get(), "hello", &look));
        if (!window) throw std::runtime_error(lcdsim_last_error());

        DrawGreeting(panel.get());
        bool drawing = false;
        int lastX = 0, lastY = 0;  // the pen's last cell
        for (;;) {
            Check(lcdsim_window_present(window.get()));
            lcdsim_event ev{};
            Check(lcdsim_window_wait(window.get(), &ev, -1));
            if (ev.type == LCDSIM_EVENT_CLOSE) break;
            if (ev.type == LCDSIM_EVENT_KEY_DOWN && ev.key == LCDSIM_KEY_ESCAPE) break;
            if (ev.type == LCDSIM_EVENT_KEY_DOWN && ev.key == LCDSIM_KEY_BACKSPACE) DrawGreeting(panel.get());
            if (ev.type == LCDSIM_EVENT_MOUSE_DOWN && ev.button == LCDSIM_BUTTON_LEFT) {
                drawing = true;
                lastX = ev.x;
                lastY = ev.y;
            }
            if (ev.type == LCDSIM_EVENT_MOUSE_UP) drawing = false;
            // A fast drag reports cells far apart: the panel's own line joins
            // them (it stops short of its end cell, which the dot lights).
            if (drawing && (ev.type == LCDSIM_EVENT_MOUSE_DOWN || ev.type == LCDSIM_EVENT_MOUSE_MOVE)) {
                lcdsim_line(panel.get(), lastX, lastY, ev.x, ev.y);
                lcdsim_set_dot(panel.get(), ev.x, ev.y);
                lastX = ev.x;
                lastY = ev.y;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hello: %s\n", e.what());
        return 1;
    }
}
