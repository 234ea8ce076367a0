// DrawString per character: ASCII glyphs and composed Hangul syllables on
// the construction matrix.
#include <benchmark/benchmark.h>

#include <string>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

// 32 characters of 8 cells fill the 256 columns.
const std::string kAsciiLine = "The quick brown fox jumps over t";
// 16 syllables of 16 cells (가 각 갃 ... in CP949): the first 16 KS X 1001
// syllables, so finals and vowels vary.
std::string HangulLine() {
    std::string line;
    for (int i = 0; i < 16; ++i) {
        line += static_cast<char>(0xB0);
        line += static_cast<char>(0xA1 + i);
    }
    return line;
}

// Argument 1: with a window, so every changed cell also asks for its square
// to be repainted; 0: the matrix alone.
void RunLine(benchmark::State& state, const std::string& line, std::int64_t characters) {
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    if (state.range(0) != 0) {
        backend.CreateTopLevel(lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1,
                                     kDefaultRows * kDefaultDotSize + 1});
    }
    std::int32_t y = 0;
    for (auto _ : state) {
        // Alternate rows so that each call changes cells, as a new text does.
        y = (y + 16) % (kDefaultRows - 16);
        lcd.DrawString(0, y, line.c_str());
        if (y == 0) {
            state.PauseTiming();
            lcd.ClearAll();
            backend.RunPendingPaints();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * characters);
}

void BM_DrawStringAscii(benchmark::State& state) { RunLine(state, kAsciiLine, 32); }
BENCHMARK(BM_DrawStringAscii)->Arg(0)->Arg(1);

void BM_DrawStringHangul(benchmark::State& state) { RunLine(state, HangulLine(), 16); }
BENCHMARK(BM_DrawStringHangul)->Arg(0)->Arg(1);

}  // namespace
