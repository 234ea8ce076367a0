// One full paint of the panel, against the time to fill the same pixels
// with a single colour: how much the grid and the cells cost beyond
// touching every pixel once.
#include <benchmark/benchmark.h>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"
#include "platform/pixel_buffer.h"

using namespace lcdsim;

namespace {

// The panel's client area in the dialog: its placeholder of 363 by 238
// dialog units at the base units of NanumGothic 9 pt (7 by 14 pixels), less
// the panel's frame.
constexpr std::int32_t kClientWidth = 631;
constexpr std::int32_t kClientHeight = 413;

struct Geometry {
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t pitch;
};

// 0: the construction matrix; 1: the largest matrix whose grid fits the
// client area (pitch 1, the grid's last line on the last pixel); 2: the
// largest the dialog allows (1280 by 1024 at pitch 10), of which the client
// shows a corner.
Geometry GeometryOf(std::int64_t which) {
    if (which == 0) return {kDefaultRows, kDefaultCols, kDefaultDotSize};
    if (which == 1) return {kClientHeight - 1, kClientWidth - 1, 1};
    return {1024, 1280, 10};
}

// Every other cell lit, so that both cell colours are painted in bulk.
void LightChequer(LcdWnd& lcd) {
    for (std::int32_t y = 0; y < lcd.Rows(); ++y)
        for (std::int32_t x = (y & 1); x < lcd.Cols(); x += 2) lcd.SetDot(x, y);
}

void BM_FullPaint(benchmark::State& state) {
    const Geometry g = GeometryOf(state.range(0));
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    lcd.SetMatrix(g.rows, g.cols, g.pitch);
    backend.CreateTopLevel(lcd, {0, 0, kClientWidth, kClientHeight});
    LightChequer(lcd);
    backend.RunPendingPaints();
    for (auto _ : state) {
        lcd.Invalidate();
        backend.RunPendingPaints();
        benchmark::DoNotOptimize(lcd.Screen().Row(0));
    }
    state.SetItemsProcessed(state.iterations() * kClientWidth * kClientHeight);
}
BENCHMARK(BM_FullPaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FillClientArea(benchmark::State& state) {
    plat::PixelBuffer screen(kClientWidth, kClientHeight);
    const plat::ClipArea unclipped;
    plat::Colour colour = 0;
    for (auto _ : state) {
        plat::FillClipped(screen, screen.Bounds(), ++colour, unclipped);
        benchmark::DoNotOptimize(screen.Row(0));
    }
    state.SetItemsProcessed(state.iterations() * kClientWidth * kClientHeight);
}
BENCHMARK(BM_FillClientArea)->Unit(benchmark::kMicrosecond);

}  // namespace
