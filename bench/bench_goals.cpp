// The goals of the speed work as ratios, each pair measured side by side in
// one run: every iteration times one of each, alternately, so both see the
// same machine. The counter `ratio` is ours over the yardstick (lower is
// better); `ours_us` and `base_us` are the mean times of one of each.
//
//   BM_Goal_DrawStringWindow/0,1  DrawString with a window / without (ASCII, Hangul)  goal <= 1.3
//   BM_Goal_RepaintVsFill/0,1     full repaint / plain fill of the client (default panel,
//                                 pitch 1 over the whole client)                          goal <= 1.5
//   BM_Goal_PngVsPlainLibpng      panel picture painted and encoded / plain libpng       goal <= 1.2
//   BM_Goal_StartUpVsBareDialog   simulator start-up to first paint / bare Qt dialog     goal <= 1.1
//
// bench/callgrind.sh gives the same comparisons in instructions.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "bench/plain_png.h"
#include "lcd_util/cp949.h"
#include "cells/demo.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"
#include "platform/pixel_buffer.h"
#include "formats/looks.h"
#include "formats/writers.h"

using namespace lcdsim;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Times `ours` and `base` once each per iteration and reports their ratio.
void Compare(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& base) {
    Clock::duration oursTime{}, baseTime{};
    const auto timed = [](const std::function<void()>& run, Clock::duration& total) {
        const auto start = Clock::now();
        run();
        total += Clock::now() - start;
    };
    bool oursFirst = true;  // alternately, so that neither always runs on the other's warm caches
    for (auto _ : state) {
        if (oursFirst) timed(ours, oursTime);
        timed(base, baseTime);
        if (!oursFirst) timed(ours, oursTime);
        oursFirst = !oursFirst;
    }
    const double n = static_cast<double>(state.iterations());
    const double o = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    const double b = std::chrono::duration<double, std::micro>(baseTime).count() / n;
    state.counters["ours_us"] = o;
    state.counters["base_us"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
}

// DrawString on the construction matrix, over text that changes the cells
// (as bench/units_text.cpp): with a window, each string's gathered area is
// taken away as a paint would take it.
struct TextRun {
    explicit TextRun(bool window) {
        if (window)
            backend.CreateTopLevel(lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1, kDefaultRows * kDefaultDotSize + 1});
    }
    void Draw(const std::array<std::string, 2>& lines) {
        const long i = rep++;
        lcd.DrawString(0, static_cast<std::int32_t>(i % 8) * 16, lines[static_cast<std::size_t>(i / 8 % 2)].c_str());
        if (lcd.HasNativeWindow()) plat::PaintContext validate(&lcd);
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    long rep = 0;
};

void BM_Goal_DrawStringWindow(benchmark::State& state) {
    static const std::array<std::string, 2> kAscii = {"The quick brown fox jumps over t",
                                                      "he lazy dog 0123456789 876543210"};
    static const std::array<std::string, 2> kHangul = {Utf8ToCp949("가나다까마귀둥지위를날아간새꽃쾅"),
                                                       Utf8ToCp949("닭볶음탕힝글의고구각밟읊삶흙왜숲")};
    const auto& lines = state.range(0) == 0 ? kAscii : kHangul;
    TextRun with(true), without(false);
    Compare(state, [&] { with.Draw(lines); }, [&] { without.Draw(lines); });
}
BENCHMARK(BM_Goal_DrawStringWindow)->Arg(0)->Arg(1);

// The panel's client area in the dialog (bench_paint.cpp tells why).
constexpr std::int32_t kClientWidth = 631;
constexpr std::int32_t kClientHeight = 413;

void BM_Goal_RepaintVsFill(benchmark::State& state) {
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    if (state.range(0) == 1) lcd.SetMatrix(kClientHeight - 1, kClientWidth - 1, 1);
    backend.CreateTopLevel(lcd, {0, 0, kClientWidth, kClientHeight});
    for (std::int32_t y = 0; y < lcd.Rows(); ++y)
        for (std::int32_t x = (y & 1); x < lcd.Cols(); x += 2) lcd.SetDot(x, y);
    backend.RunPendingPaints();
    plat::PixelBuffer screen(kClientWidth, kClientHeight);
    plat::Colour colour = 0;
    Compare(
        state,
        [&] {
            lcd.Invalidate();
            backend.RunPendingPaints();
            benchmark::DoNotOptimize(lcd.Screen().Row(0));
        },
        [&] {
            plat::FillClipped(screen, screen.Bounds(), ++colour, plat::ClipArea{});
            benchmark::DoNotOptimize(screen.Row(0));
        });
}
BENCHMARK(BM_Goal_RepaintVsFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Goal_PngVsPlainLibpng(benchmark::State& state) {
    LcdWnd lcd;
    DrawDemoTexts(lcd);
    DrawDemoFigures(lcd);
    const plat::PixelBuffer picture = formats::PaintLook(lcd, formats::WindowLook(lcd), 1);
    const std::vector<png_byte> rgb = benchpng::RgbBytes(picture);
    const auto w = static_cast<png_uint_32>(picture.Width()), h = static_cast<png_uint_32>(picture.Height());
    Compare(
        state,
        [&] {
            std::string png, error;
            formats::PaintLook(lcd, formats::WindowLook(lcd), 1,
                              [&](const plat::PixelBuffer& pixels) { formats::EncodePng(pixels, png, error); });
            benchmark::DoNotOptimize(png.data());
        },
        [&] {
            std::vector<png_byte> out;
            benchpng::PlainPng(rgb, w, h, out);
            benchmark::DoNotOptimize(out.data());
        });
}
BENCHMARK(BM_Goal_PngVsPlainLibpng)->Unit(benchmark::kMicrosecond);

#if defined(LCDSIM_STARTUP_PROBE) && defined(LCDSIM_BARE_DIALOG)
// Runs `program` to its end on Qt's offscreen platform.
void RunProgram(const char* program) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_Goal_StartUpVsBareDialog(benchmark::State& state) {
    Compare(state, [] { RunProgram(LCDSIM_STARTUP_PROBE); }, [] { RunProgram(LCDSIM_BARE_DIALOG); });
}
BENCHMARK(BM_Goal_StartUpVsBareDialog)->Iterations(20)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
