// liblcdsim's overhead over the panel's own calls, and the live window's
// present at the largest matrix (1280 by 1024 cells, pitch 1).
//
// Each BM_Lib_* times the library's call and its yardstick, the same work
// on the cell model itself, alternately in one run, in blocks of kBlock
// calls; `ratio` is the library's time over the yardstick's (goal: within
// 1.2), `lib_ns` and `panel_ns` the mean time of one call of each:
//   BM_Lib_SetClearDot       lcdsim_set_dot + lcdsim_clear_dot   SetDot + ClearDot
//   BM_Lib_Text              lcdsim_text (CP949)                  DrawString, the same CP949
//   BM_Lib_TextUtf8          lcdsim_text_utf8 (the dialog's path) DrawString of its CP949
//   BM_Lib_TextUtf8Unicode   lcdsim_text_utf8, LCDSIM_UNICODE     DrawUnicodeString, the same UTF-8
// BM_Lib_TextUtf8's ratio is the price of taking UTF-8: checking and
// converting it. BM_Lib_Present paints the panel through the window's own
// painting and shows it (Qt's offscreen platform when there is no
// display); the goal is one 60 Hz frame, 16.7 ms.
#include <benchmark/benchmark.h>
#include <lcdsim/lcdsim.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "cells/cell_model.h"
#include "cells/unicode_text.h"
#include "lcd_util/cp949.h"

using namespace lcdsim;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCols = 1280;
constexpr int kRows = 1024;
constexpr int kBlock = 64;  // calls timed together, so the clock is read seldom

// A line of dialog text: Korean and ASCII, 16 glyphs wide in all.
constexpr char kUtf8Line[] = "설정 메뉴 Brightness 5";
// 똠 and 햏 lie outside KS X 1001.
constexpr char kUnicodeLine[] = "똠방각하 햏 Hello";

struct Panel {
    Panel() { cells.SetMatrix(kRows, kCols, 1); }
    CellModel cells;
};

struct LibPanel {
    LibPanel() : p(lcdsim_panel_new(kCols, kRows, 1)) {}
    ~LibPanel() { lcdsim_panel_free(p); }
    lcdsim_panel* p;
};

// The same scattered places for both: a stride that visits the whole matrix.
std::int32_t XAt(std::int64_t i) { return static_cast<std::int32_t>(i * 7919LL % kCols); }
std::int32_t YAt(std::int64_t i) { return static_cast<std::int32_t>(i * 104729LL % kRows); }

// Where text call i goes: glyph boxes land anywhere on the panel.
std::int32_t TextX(std::int64_t i) { return XAt(i) % 1000; }
std::int32_t TextY(std::int64_t i) { return YAt(i + 1) % 1000; }

// Times kBlock calls of `lib` and of `panel` (each given the call's number,
// the same numbers for both) per iteration, which goes first alternating,
// and reports the ratio of their times. Both are called directly, so the
// compiler treats them alike.
template <class Call>
void TimeBlock(const Call& call, std::int64_t from, Clock::duration& total) {
    const auto start = Clock::now();
    for (std::int64_t i = from; i < from + kBlock; ++i) call(i);
    total += Clock::now() - start;
}

template <class Lib, class Yardstick>
void Compare(benchmark::State& state, const Lib& lib, const Yardstick& panel) {
    Clock::duration libTime{}, panelTime{};
    std::int64_t next = 0;
    bool libFirst = true;
    for (auto _ : state) {
        if (libFirst) TimeBlock(lib, next, libTime);
        TimeBlock(panel, next, panelTime);
        if (!libFirst) TimeBlock(lib, next, libTime);
        libFirst = !libFirst;
        next += kBlock;
    }
    const double calls = static_cast<double>(state.iterations()) * kBlock;
    const double l = std::chrono::duration<double, std::nano>(libTime).count() / calls;
    const double p = std::chrono::duration<double, std::nano>(panelTime).count() / calls;
    state.counters["lib_ns"] = l;
    state.counters["panel_ns"] = p;
    state.counters["ratio"] = p > 0 ? l / p : 0;
}

// A set and a clear, each changing its cell: the clear takes the cell set
// kLag calls before, so neither finds its cell cached by the other.
constexpr std::int64_t kLag = 4096;

void BM_Lib_SetClearDot(benchmark::State& state) {
    LibPanel lib;
    Panel panel;
    for (std::int64_t i = 0; i < kLag; ++i) {
        lcdsim_set_dot(lib.p, XAt(i), YAt(i));
        panel.cells.SetDot(XAt(i), YAt(i));
    }
    Compare(
        state,
        [&](std::int64_t i) {
            lcdsim_set_dot(lib.p, XAt(i + kLag), YAt(i + kLag));
            lcdsim_clear_dot(lib.p, XAt(i), YAt(i));
        },
        [&](std::int64_t i) {
            panel.cells.SetDot(XAt(i + kLag), YAt(i + kLag));
            panel.cells.ClearDot(XAt(i), YAt(i));
        });
}
BENCHMARK(BM_Lib_SetClearDot);

void BM_Lib_Text(benchmark::State& state) {
    LibPanel lib;
    Panel panel;
    const std::string cp949 = Utf8ToCp949(kUtf8Line);
    Compare(
        state, [&](std::int64_t i) { benchmark::DoNotOptimize(lcdsim_text(lib.p, TextX(i), TextY(i), cp949.c_str())); },
        [&](std::int64_t i) { panel.cells.DrawString(TextX(i), TextY(i), cp949.c_str()); });
}
BENCHMARK(BM_Lib_Text);

// What the dialog and lcdsim-render do with UTF-8 text, against drawing
// its CP949 form.
void BM_Lib_TextUtf8(benchmark::State& state) {
    LibPanel lib;
    Panel panel;
    const std::string cp949 = Utf8ToCp949(kUtf8Line);
    Compare(
        state, [&](std::int64_t i) { benchmark::DoNotOptimize(lcdsim_text_utf8(lib.p, TextX(i), TextY(i), kUtf8Line, 0)); },
        [&](std::int64_t i) { panel.cells.DrawString(TextX(i), TextY(i), cp949.c_str()); });
}
BENCHMARK(BM_Lib_TextUtf8);

void BM_Lib_TextUtf8Unicode(benchmark::State& state) {
    LibPanel lib;
    Panel panel;
    Compare(
        state,
        [&](std::int64_t i) {
            benchmark::DoNotOptimize(lcdsim_text_utf8(lib.p, TextX(i), TextY(i), kUnicodeLine, LCDSIM_UNICODE));
        },
        [&](std::int64_t i) { DrawUnicodeString(panel.cells, TextX(i), TextY(i), kUnicodeLine); });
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
