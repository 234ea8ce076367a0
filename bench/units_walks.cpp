// Walk units: full diagonals of the largest matrix the dialog offers, and
// the demonstration circle, always onto dark cells and with no window, so
// the figure is the walk and the cells alone.
#include <memory>
#include <vector>

#include "bench/units.h"
#include "lcd_wnd/lcd_wnd.h"

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;
constexpr std::int32_t kDiagonalCells = kCols - 1;  // steps of the longer axis

// Each panel takes a main and an anti-diagonal, which share at most the
// cells where they cross; odd panels take them backwards. 32 panels keep
// 64 repetitions (callgrind.sh's default) on dark cells; beyond that the
// walks repeat onto lit cells.
constexpr int kPanels = 32;

struct DiagonalPanels {
    DiagonalPanels() : panels(kPanels) {
        for (LcdWnd& lcd : panels) lcd.SetMatrix(kRows, kCols, 1);
    }
    std::vector<LcdWnd> panels;
    long rep = 0;
};

// The construction matrix would hold only a few circles; one 1280 by 1024
// matrix holds 20 by 16 of them apart.
struct CirclePanel {
    CirclePanel() { lcd.SetMatrix(kRows, kCols, 1); }
    LcdWnd lcd;
    long rep = 0;
};

}  // namespace

LCDSIM_UNIT({"line_diagonal", "line cell on full diagonals of 1280 by 1024, no window", kDiagonalCells, [] {
                 auto state = std::make_shared<DiagonalPanels>();
                 return [state] {
                     const long i = state->rep++;
                     const auto p = static_cast<std::size_t>(i / 2 % kPanels);
                     LcdWnd& lcd = state->panels[p];
                     const bool backwards = p % 2 == 1;
                     const std::int32_t top = i % 2 == 0 ? 0 : kRows - 1;
                     if (backwards)
                         lcd.DrawLine(kCols - 1, kRows - 1 - top, 0, top);
                     else
                         lcd.DrawLine(0, top, kCols - 1, kRows - 1 - top);
                 };
             }});

LCDSIM_UNIT({"circle_r30", "circle of radius 30 (168 cells), inside the matrix, no window", 1, [] {
                 auto state = std::make_shared<CirclePanel>();
                 return [state] {
                     const long i = state->rep++;
                     const auto cx = static_cast<std::int32_t>(30 + 64 * (i % 20));
                     const auto cy = static_cast<std::int32_t>(30 + 64 * (i / 20 % 16));
                     state->lcd.DrawCircle(cx, cy, 30);
                 };
             }});
