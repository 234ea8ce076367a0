// The window half of the C API. The panel is painted by the renderer's
// PaintLook, the window's own painting in the chosen look, and the picture
// goes either to a live window of the platform's Qt backend or, under
// LCDSIM_DUMP, to a PNG file.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "lib/lcdsim_internal.h"
#include "platform/qt/live_window.h"
#include "formats/panel_picture.h"
#include "platform/qt/qt_backend.h"

using namespace lcdsim;

// Puts a panel on screen, or into a PNG file, and hands the user's input back as C events. Opening
// picks one of two modes for the window's lifetime: a non-empty dumpPath means each present writes
// that file and live stays null, otherwise live holds a Qt window. Present paints the panel's
// current cells and, for a live window, records cellPixels, which waiting then uses to turn mouse
// pixels into cells. Every entry point but close runs its body inside Guard, so exceptions become
// error codes.
struct lcdsim_window {
    // Borrowed, not owned: each present reads the cells through it, so the panel must outlive its
    // last present.
    lcdsim_panel* panel = nullptr;
    liblcdsim::PictureOptions options;
    std::string dumpPath;  // set: no window, presents write here
    std::unique_ptr<plat::qt::LiveWindow> live;
    // A live window is used on the thread that opened it, Qt's.
    std::thread::id owner = std::this_thread::get_id();
    // Picture pixels a cell took at the last present, for the mouse.
    std::int32_t cellPixels = 1;
};

namespace lcdsim::liblcdsim {

namespace {

constexpr char kDefaultTitle[] = "LCD Simulator";

int NullWindow(const char* function) {
    return Fail(LCDSIM_EINVAL, std::string(function) + ": the window is NULL");
}

int WrongThread(const char* function) {
    return Fail(LCDSIM_EWINDOW, std::string(function) + ": the window belongs to the thread that opened it");
}

// A dump window has no live part, so it passes this check on any thread.
bool OffItsThread(const lcdsim_window& w) { return w.live != nullptr && std::this_thread::get_id() != w.owner; }

int Present(const char* function, lcdsim_window& w) {
    CellModel& lcd = w.panel->cells;
    if (!w.dumpPath.empty()) {
        std::string png;
        if (int e = PanelPng(function, lcd, w.options, png); e != LCDSIM_OK) return e;
        return WriteFile(function, w.dumpPath, png);
    }
    // Checked before painting, so a scale that is refused leaves the shown picture and cellPixels
    // as they were.
    if (auto error = formats::CheckScale(w.options.scale, formats::PictureWidth(lcd), formats::PictureHeight(lcd)))
        return Fail(LCDSIM_EINVAL, std::string(function) + ": " + *error);
    formats::PaintLook(lcd, w.options.look, w.options.scale, [&](const plat::PixelBuffer& pixels) {
        w.live->Show(pixels);
    });
    // With a dot size of 2 and a scale of 3 a cell takes 6 pixels, so a click at pixel 13 falls in
    // cell 2.
    w.cellPixels = lcd.DotSize() * w.options.scale;
    return LCDSIM_OK;
}

// Floor division, so that the pixels left of the picture give negative cells.
int CellOf(std::int32_t pixel, std::int32_t cellPixels) {
    // Plain division rounds towards zero and would put pixel -1 in cell 0. With 6 pixels to a
    // cell, -1 and -6 give -1, and -7 gives -2. cellPixels must be positive.
    return pixel >= 0 ? pixel / cellPixels : -((-pixel + cellPixels - 1) / cellPixels);
}

// Copies at most size - 1 bytes of `text`, never cutting a UTF-8 sequence.
void CopyText(char* out, std::size_t size, const std::string& text) {
    // `size` must be at least 1, to leave room for the terminator. When the text is cut, the loop
    // backs up while the first byte left out is a continuation byte: "ab€" into 4 bytes starts at
    // n = 3, steps back to 2 and copies "ab".
    std::size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void ToEvent(const plat::qt::LiveEvent& from, std::int32_t cellPixels, lcdsim_event& ev) {
    using Kind = plat::qt::LiveEvent::Kind;
    // Cleared first, so fields that don't apply to this kind of event read as zero, such as x and
    // y for a key.
    std::memset(&ev, 0, sizeof ev);
    switch (from.kind) {
    case Kind::KeyDown: ev.type = LCDSIM_EVENT_KEY_DOWN; break;
    case Kind::KeyUp: ev.type = LCDSIM_EVENT_KEY_UP; break;
    case Kind::MouseDown: ev.type = LCDSIM_EVENT_MOUSE_DOWN; break;
    case Kind::MouseUp: ev.type = LCDSIM_EVENT_MOUSE_UP; break;
    case Kind::MouseMove: ev.type = LCDSIM_EVENT_MOUSE_MOVE; break;
    case Kind::Close: ev.type = LCDSIM_EVENT_CLOSE; break;
    }
    if (from.kind == Kind::KeyDown || from.kind == Kind::KeyUp) {
        // Converted by number alone, which holds only while both enums are numbered alike; the
        // assertions below compare sample values.
        ev.key = static_cast<lcdsim_key>(static_cast<int>(from.key));
        CopyText(ev.text, sizeof ev.text, from.text);
    }
    if (from.kind == Kind::MouseDown || from.kind == Kind::MouseUp || from.kind == Kind::MouseMove) {
        ev.x = CellOf(from.x, cellPixels);
        ev.y = CellOf(from.y, cellPixels);
        ev.button = static_cast<lcdsim_button>(static_cast<int>(from.button));
    }
}

static_assert(static_cast<int>(plat::qt::LiveEvent::Key::Space) == LCDSIM_KEY_SPACE &&
                  static_cast<int>(plat::qt::LiveEvent::Key::Up) == LCDSIM_KEY_UP,
              "the platform's keys are numbered as the library's");
static_assert(static_cast<int>(plat::qt::LiveEvent::Button::Middle) == LCDSIM_BUTTON_MIDDLE,
              "the platform's buttons are numbered as the library's");

}  // namespace

}  // namespace lcdsim::liblcdsim

using liblcdsim::Fail;
using liblcdsim::Guard;

extern "C" {

lcdsim_window* lcdsim_window_open(lcdsim_panel* p, const char* title, const lcdsim_save_options* look) {
    static constexpr char kFunction[] = "lcdsim_window_open";
    lcdsim_window* made = nullptr;
    // The code Guard returns is dropped: the caller sees a null window and finds the reason in the
    // thread's last error. `made` is set only as the last step, so on any earlier return the
    // unique_ptr destroys the half-built window.
    Guard(kFunction, [&] {
        if (p == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_window_open: the panel is NULL");
        auto w = std::make_unique<lcdsim_window>();
        w->panel = p;
        if (int e = liblcdsim::ReadOptions(kFunction, look, w->options); e != LCDSIM_OK) return e;
        // An empty variable counts as unset. This comes before any Qt call, so dumping needs no
        // display, and nothing is written until the first present.
        if (const char* dump = std::getenv("LCDSIM_DUMP"); dump != nullptr && *dump != '\0') {
            w->dumpPath = dump;
            made = w.release();
            return LCDSIM_OK;
        }
        plat::qt::LiveOpenResult result = plat::qt::LiveOpenResult::Opened;
        w->live = plat::qt::OpenLiveWindow(title != nullptr ? title : liblcdsim::kDefaultTitle, result);
        switch (result) {
        case plat::qt::LiveOpenResult::Opened: break;
        case plat::qt::LiveOpenResult::NoDisplay:
            return Fail(LCDSIM_ENODISPLAY, "lcdsim_window_open: no display to show the window on: " +
                                               plat::qt::DisplayProblem().value_or("it went away") +
                                               " (or set LCDSIM_DUMP=FILE.png to write each frame to a file)");
        case plat::qt::LiveOpenResult::WrongThread:
            return Fail(LCDSIM_EWINDOW, "lcdsim_window_open: windows belong to the main thread (the one Qt runs on)");
        case plat::qt::LiveOpenResult::NoWidgets:
            return Fail(LCDSIM_EWINDOW,
                        "lcdsim_window_open: the program's Qt application is not a QApplication and cannot "
                        "show widgets");
        }
        // The first picture is shown before the caller gets the window, which also sets cellPixels
        // before any mouse event is converted.
        if (int e = liblcdsim::Present(kFunction, *w); e != LCDSIM_OK) return e;
        made = w.release();
        return LCDSIM_OK;
    });
    return made;
}

int lcdsim_window_present(lcdsim_window* w) {
    static constexpr char kFunction[] = "lcdsim_window_present";
    return Guard(kFunction, [&] {
        if (w == nullptr) return liblcdsim::NullWindow(kFunction);
        if (liblcdsim::OffItsThread(*w)) return liblcdsim::WrongThread(kFunction);
        return liblcdsim::Present(kFunction, *w);
    });
}

int lcdsim_window_wait(lcdsim_window* w, lcdsim_event* ev, int timeout_ms) {
    static constexpr char kFunction[] = "lcdsim_window_wait";
    return Guard(kFunction, [&] {
        if (w == nullptr) return liblcdsim::NullWindow(kFunction);
        if (ev == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_window_wait: the event is NULL");
        if (liblcdsim::OffItsThread(*w)) return liblcdsim::WrongThread(kFunction);
        if (timeout_ms < -1)
            return Fail(LCDSIM_EINVAL, "lcdsim_window_wait: expected a timeout of -1 (for ever) or more, got " +
                                           std::to_string(timeout_ms));
        // With no user to close a dump window, every wait reports a close at once, whatever the
        // timeout, so a program's event loop ends.
        if (!w->dumpPath.empty()) {
            std::memset(ev, 0, sizeof *ev);
            ev->type = LCDSIM_EVENT_CLOSE;
            return 1;
        }
        plat::qt::LiveEvent event;
        // Returns 0 when no event came, leaving *ev untouched; 1 means it was filled in.
        if (!w->live->Next(event, timeout_ms)) return 0;
        liblcdsim::ToEvent(event, w->cellPixels, *ev);
        return 1;
    });
}

// Null is allowed and does nothing. Deleting destroys the live window, if there is one, but not
// the panel.
void lcdsim_window_close(lcdsim_window* w) { delete w; }

}  // extern "C"
