// DrawString per character: ASCII glyphs and composed Hangul syllables on
// the construction matrix.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "lcd_util/cp949.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

using Clock = std::chrono::steady_clock;

// Two lines of each kind, each 256 columns wide. Call i draws line (i / 7)
// % 2 on text row i % 7, so after the first seven every line replaces the
// other one: most cells of every glyph box change, as a new text does.
const std::array<std::string, 2> kAsciiLines = {
    std::string("The quick brown fox jumps over t"),
    std::string("he lazy dog 0123456789 876543210"),
};
const std::array<std::string, 2> kHangulLines = {
    Utf8ToCp949("가나다까마귀둥지위를날아간새꽃쾅"),
    Utf8ToCp949("닭볶음탕힝글의고구각밟읊삶흙왜숲"),
};

// Argument 1: the panel window, so every changed cell also asks for its
// square to be repainted; 0: the cell model alone. Only DrawString is
// timed; with a window, the gathered area is taken away after each string,
// untimed, as a paint would take it.
void RunLines(benchmark::State& state, const std::array<std::string, 2>& lines, std::int64_t characters) {
    plat::HeadlessBackend backend;
    std::unique_ptr<LcdWnd> lcd;
    CellModel model;
    if (state.range(0) != 0) {
        lcd = std::make_unique<LcdWnd>();
        backend.CreateTopLevel(*lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1, kDefaultRows * kDefaultDotSize + 1});
    }
    CellModel& cells = lcd ? *lcd : model;
    long i = 0;
    for (auto _ : state) {
        const char* line = lines[static_cast<std::size_t>(i / 7 % 2)].c_str();
        const auto y = static_cast<std::int32_t>(i % 7) * 16;
        ++i;
        const auto start = Clock::now();
        cells.DrawString(0, y, line);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (lcd) plat::PaintContext validate(lcd.get());
    }
    state.SetItemsProcessed(state.iterations() * characters);
}

void BM_DrawStringAscii(benchmark::State& state) { RunLines(state, kAsciiLines, 32); }
BENCHMARK(BM_DrawStringAscii)->Arg(0)->Arg(1)->UseManualTime();

void BM_DrawStringHangul(benchmark::State& state) { RunLines(state, kHangulLines, 16); }
BENCHMARK(BM_DrawStringHangul)->Arg(0)->Arg(1)->UseManualTime();

}  // namespace
