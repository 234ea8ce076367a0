// Cell operations at the largest matrix the dialog offers (1024 rows of
// 1280 cells), with and without a native window to gather repaints.
#include <benchmark/benchmark.h>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;

struct Panel {
    explicit Panel(bool withWindow) {
        lcd.SetMatrix(kRows, kCols, 1);
        if (withWindow) backend.CreateTopLevel(lcd, {0, 0, kCols + 1, kRows + 1});
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
};

void BM_SetClearDot(benchmark::State& state) {
    Panel panel(state.range(0) != 0);
    std::int64_t i = 0;
    for (auto _ : state) {
        const auto x = static_cast<std::int32_t>(i * 7919LL % kCols);
        const auto y = static_cast<std::int32_t>(i * 104729LL % kRows);
        panel.lcd.SetDot(x, y);
        panel.lcd.ClearDot(x, y);
        ++i;
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SetClearDot)->Arg(0)->Arg(1);

void BM_ToggleDot(benchmark::State& state) {
    Panel panel(true);
    std::int64_t i = 0;
    for (auto _ : state) {
        panel.lcd.ToggleDot(static_cast<std::int32_t>(i * 7919LL % kCols),
                            static_cast<std::int32_t>(i * 104729LL % kRows));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToggleDot);

void BM_DrawLineDiagonal(benchmark::State& state) {
    Panel panel(true);
    for (auto _ : state) {
        panel.lcd.ClearAll();
        panel.lcd.DrawLine(0, 0, kCols - 1, kRows - 1);
    }
    state.SetItemsProcessed(state.iterations() * (kCols - 1));
}
BENCHMARK(BM_DrawLineDiagonal);

void BM_DrawLineFarOutside(benchmark::State& state) {
    Panel panel(false);
    for (auto _ : state) panel.lcd.DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 5);
}
BENCHMARK(BM_DrawLineFarOutside);

void BM_DrawCircle(benchmark::State& state) {
    Panel panel(true);
    const auto r = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        panel.lcd.ClearAll();
        panel.lcd.DrawCircle(kCols / 2, kRows / 2, r);
    }
}
BENCHMARK(BM_DrawCircle)->Arg(30)->Arg(500);

void BM_DrawCircleHuge(benchmark::State& state) {
    Panel panel(false);
    for (auto _ : state) panel.lcd.DrawCircle(0, 0, INT32_MAX);
}
BENCHMARK(BM_DrawCircleHuge);

void BM_ClearAll(benchmark::State& state) {
    Panel panel(true);
    for (auto _ : state) panel.lcd.ClearAll();
    state.SetBytesProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ClearAll);

}  // namespace
