// liblcdsim's overhead over the panel's own calls, and the live window's
// present at the largest matrix (1280 by 1024 cells, pitch 1).
//
// Pairs to read side by side (goal: the library within 1.2x of the panel):
//   BM_Panel_SetClearDot        BM_Lib_SetClearDot
//   BM_Panel_TextCp949          BM_Lib_Text
//   BM_Panel_TextUtf8           BM_Lib_TextUtf8          (the dialog's path)
//   BM_Panel_TextUnicode        BM_Lib_TextUtf8Unicode   (every syllable)
// BM_Lib_Present paints the panel through the window's own painting and
// shows it (Qt's offscreen platform when there is no display); the goal is
// one 60 Hz frame, 16.7 ms.
#include <benchmark/benchmark.h>
#include <lcdsim/lcdsim.h>

#include <cstdlib>
#include <string>

#include "lcd_util/cp949.h"
#include "lcd_wnd/lcd_wnd.h"
#include "cells/unicode_text.h"

using namespace lcdsim;

namespace {

constexpr int kCols = 1280;
constexpr int kRows = 1024;

// A line of dialog text: Korean and ASCII, 16 glyphs wide in all.
constexpr char kUtf8Line[] = "설정 메뉴 Brightness 5";
// 똠 and 햏 lie outside KS X 1001.
constexpr char kUnicodeLine[] = "똠방각하 햏 Hello";

struct Panel {
    Panel() { lcd.SetMatrix(kRows, kCols, 1); }
    LcdWnd lcd;
};

struct LibPanel {
    LibPanel() : p(lcdsim_panel_new(kCols, kRows, 1)) {}
    ~LibPanel() { lcdsim_panel_free(p); }
    lcdsim_panel* p;
};

// The same scattered cells for both: a stride that visits the whole matrix.
// The panel's dot operations are inline; the barrier between the two keeps
// the compiler from folding a set and a clear of one cell into one store,
// so both sides time two whole operations.
std::int32_t XAt(std::int64_t i) { return static_cast<std::int32_t>(i * 7919LL % kCols); }
std::int32_t YAt(std::int64_t i) { return static_cast<std::int32_t>(i * 104729LL % kRows); }

// Where the next text goes: glyph boxes land anywhere on the panel.
struct Spot {
    std::int32_t x, y;
};
Spot NextSpot(std::int64_t& i) {
    const Spot s{XAt(i) % 1000, YAt(i + 1) % 1000};
    ++i;
    return s;
}

void BM_Panel_SetClearDot(benchmark::State& state) {
    Panel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        panel.lcd.SetDot(XAt(i), YAt(i));
        benchmark::ClobberMemory();
        panel.lcd.ClearDot(XAt(i), YAt(i));
        ++i;
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_Panel_SetClearDot);

void BM_Lib_SetClearDot(benchmark::State& state) {
    LibPanel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        lcdsim_set_dot(panel.p, XAt(i), YAt(i));
        benchmark::ClobberMemory();
        lcdsim_clear_dot(panel.p, XAt(i), YAt(i));
        ++i;
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_Lib_SetClearDot);

void BM_Panel_TextCp949(benchmark::State& state) {
    Panel panel;
    const std::string cp949 = Utf8ToCp949(kUtf8Line);
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        panel.lcd.DrawString(s.x, s.y, cp949.c_str());
    }
}
BENCHMARK(BM_Panel_TextCp949);

void BM_Lib_Text(benchmark::State& state) {
    LibPanel panel;
    const std::string cp949 = Utf8ToCp949(kUtf8Line);
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        benchmark::DoNotOptimize(lcdsim_text(panel.p, s.x, s.y, cp949.c_str()));
    }
}
BENCHMARK(BM_Lib_Text);

// What the dialog and lcdsim-render do with UTF-8 text.
void BM_Panel_TextUtf8(benchmark::State& state) {
    Panel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        panel.lcd.DrawString(s.x, s.y, Utf8ToCp949(kUtf8Line).c_str());
    }
}
BENCHMARK(BM_Panel_TextUtf8);

void BM_Lib_TextUtf8(benchmark::State& state) {
    LibPanel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        benchmark::DoNotOptimize(lcdsim_text_utf8(panel.p, s.x, s.y, kUtf8Line, 0));
    }
}
BENCHMARK(BM_Lib_TextUtf8);

void BM_Panel_TextUnicode(benchmark::State& state) {
    Panel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        DrawUnicodeString(panel.lcd, s.x, s.y, kUnicodeLine);
    }
}
BENCHMARK(BM_Panel_TextUnicode);

void BM_Lib_TextUtf8Unicode(benchmark::State& state) {
    LibPanel panel;
    std::int64_t i = 0;
    for (auto _ : state) {
        const Spot s = NextSpot(i);
        benchmark::DoNotOptimize(lcdsim_text_utf8(panel.p, s.x, s.y, kUnicodeLine, LCDSIM_UNICODE));
    }
}
BENCHMARK(BM_Lib_TextUtf8Unicode);

// A full-size panel with text and figures on it, in a live window.
void Present(benchmark::State& state, const char* look) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    LibPanel panel;
    for (int y = 0; y < kRows; y += 16) lcdsim_text_utf8(panel.p, 0, y, "설정 메뉴 Brightness 5 한글 LCD 1234567890 ABCDEFG", 0);
    lcdsim_circle(panel.p, 640, 512, 500);
    lcdsim_save_options options = LCDSIM_SAVE_OPTIONS_INIT;
    options.look = look;
    lcdsim_window* w = lcdsim_window_open(panel.p, "bench", &options);
    if (w == nullptr) {
        state.SkipWithError(lcdsim_last_error());
        return;
    }
    std::int64_t i = 0;
    for (auto _ : state) {
        lcdsim_toggle_dot(panel.p, XAt(i), YAt(i));
        ++i;
        if (lcdsim_window_present(w) != LCDSIM_OK) state.SkipWithError(lcdsim_last_error());
    }
    lcdsim_window_close(w);
}

void BM_Lib_Present(benchmark::State& state) { Present(state, nullptr); }
BENCHMARK(BM_Lib_Present)->Unit(benchmark::kMillisecond);

// A look with a band is recoloured after painting.
void BM_Lib_PresentTwoColourOled(benchmark::State& state) { Present(state, "oled-yellow-blue"); }
BENCHMARK(BM_Lib_PresentTwoColourOled)->Unit(benchmark::kMillisecond);

}  // namespace
