// Walk units: full diagonals of the largest matrix the dialog offers, and
// the demonstration circle, always onto dark cells; with no window the
// figure is the walk and the cells alone: the cell model, as the renderer
// and liblcdsim draw on it.
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/units.h"
#include "lcd_util/shape_walk.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;
constexpr std::int32_t kDiagonalCells = kCols - 1;  // steps of the longer axis

// Each panel takes a main and an anti-diagonal, which share at most the
// cells where they cross; odd panels take them backwards. 32 panels keep
// 64 repetitions (callgrind.sh's default) on dark cells; beyond that the
// walks repeat onto lit cells.
constexpr int kPanels = 32;

// With a window, the panel window over its cells; without, the cell model.
struct WindowedPanel {
    explicit WindowedPanel(bool window) {
        if (window) lcd = std::make_unique<LcdWnd>();
    }
    CellModel& Cells() { return lcd ? *lcd : cells; }
    void Open(std::int32_t cols, std::int32_t rows) {
        if (lcd) backend.CreateTopLevel(*lcd, {0, 0, cols + 1, rows + 1});
    }
    // The gathered area is taken away as a paint would take it.
    void Validate() {
        if (lcd && lcd->HasNativeWindow()) plat::PaintContext validate(lcd.get());
    }
    plat::HeadlessBackend backend;
    std::unique_ptr<LcdWnd> lcd;
    CellModel cells;
};

struct DiagonalPanels {
    explicit DiagonalPanels(bool window) : panels(kPanels) {
        for (auto& panel : panels) {
            panel = std::make_unique<WindowedPanel>(window);
            panel->Cells().SetMatrix(kRows, kCols, 1);
            panel->Open(kCols, kRows);
        }
    }
    std::vector<std::unique_ptr<WindowedPanel>> panels;
    long rep = 0;
};

// Repetition i's diagonal on `cells`, panel p's.
void Diagonal(CellModel& cells, std::size_t p, long i) {
    const bool backwards = p % 2 == 1;
    const std::int32_t top = i % 2 == 0 ? 0 : kRows - 1;
    if (backwards)
        cells.DrawLine(kCols - 1, kRows - 1 - top, 0, top);
    else
        cells.DrawLine(0, top, kCols - 1, kRows - 1 - top);
}

std::function<std::function<void()>()> Diagonals(bool window) {
    return [window]() -> std::function<void()> {
        auto state = std::make_shared<DiagonalPanels>(window);
        if (!window)
            return [state] {
                const long i = state->rep++;
                const auto p = static_cast<std::size_t>(i / 2 % kPanels);
                Diagonal(state->panels[p]->cells, p, i);
            };
        return [state] {
            const long i = state->rep++;
            const auto p = static_cast<std::size_t>(i / 2 % kPanels);
            WindowedPanel& panel = *state->panels[p];
            Diagonal(*panel.lcd, p, i);
            panel.Validate();
        };
    };
}

// The construction matrix would hold only a few circles; one 1280 by 1024
// matrix holds 20 by 16 of them apart.
struct CirclePanel {
    explicit CirclePanel(bool window) : panel(window), cells(panel.Cells()) {
        cells.SetMatrix(kRows, kCols, 1);
        panel.Open(kCols, kRows);
    }
    WindowedPanel panel;
    CellModel& cells;
    long rep = 0;
};

std::function<std::function<void()>()> Circles(bool window) {
    return [window] {
        auto state = std::make_shared<CirclePanel>(window);
        return [state] {
            const long i = state->rep++;
            const auto cx = static_cast<std::int32_t>(30 + 64 * (i % 20));
            const auto cy = static_cast<std::int32_t>(30 + 64 * (i / 20 % 16));
            state->cells.DrawCircle(cx, cy, 30);
            state->panel.Validate();
        };
    };
}

// The circle of radius 529 about (568, 543) is cut by the bottom edge (a
// run for each of its eight points, the longest ring a cut circle lights)
// and the largest circle inside the matrix is walked with no runs; both are
// counted a point, as the line is a cell. Each panel takes the circle and
// its mirror image through the matrix's centre, so 32 panels keep 64
// repetitions on (nearly) dark cells; with no window the cells' values
// change nothing.
constexpr std::int32_t kCutX = 568, kCutY = 543, kCutR = 529;

std::int64_t PointsInside(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    std::int64_t points = 0;
    WalkCircleFully(cx, cy, r, [&](std::int64_t x, std::int64_t y) {
        points += x >= 0 && y >= 0 && x < kCols && y < kRows ? 1 : 0;
    });
    return points;
}

std::function<std::function<void()>()> BigCircles(std::int32_t cx, std::int32_t cy, std::int32_t r, bool window) {
    return [=] {
        auto state = std::make_shared<DiagonalPanels>(window);
        return [=] {
            const long i = state->rep++;
            WindowedPanel& panel = *state->panels[static_cast<std::size_t>(i / 2 % kPanels)];
            if (i % 2 == 0)
                panel.Cells().DrawCircle(cx, cy, r);
            else
                panel.Cells().DrawCircle(kCols - 1 - cx, kRows - 1 - cy, r);
            panel.Validate();
        };
    };
}

// Lines far outside the matrix that end up lighting about as many cells as
// a full diagonal, counted a line, against a whole diagonal: the planning
// that finds their stretch inside is the difference. With no window the
// cells' values change nothing, so one panel serves every repetition.
struct LineArgs {
    std::int32_t x1, y1, x2, y2;
};

std::function<std::function<void()>()> Lines(LineArgs line) {
    return [line] {
        auto state = std::make_shared<CellModel>();
        state->SetMatrix(kRows, kCols, 1);
        return [state, line] { state->DrawLine(line.x1, line.y1, line.x2, line.y2); };
    };
}

}  // namespace

LCDSIM_UNIT({"circle_cut_r529", "point of the r=529 circle cut by an edge (2556 points), no window",
             PointsInside(kCutX, kCutY, kCutR), BigCircles(kCutX, kCutY, kCutR, false)});
LCDSIM_UNIT({"circle_cut_r529_window", "point of the r=529 circle cut by an edge, with a window",
             PointsInside(kCutX, kCutY, kCutR), BigCircles(kCutX, kCutY, kCutR, true)});
LCDSIM_UNIT({"circle_cut_r512", "point of r=512 about the centre, cut by the bottom row (2858 points), no window",
             PointsInside(kCols / 2, kRows / 2, kRows / 2), BigCircles(kCols / 2, kRows / 2, kRows / 2, false)});
LCDSIM_UNIT({"circle_cut_r1050", "point of r=1050 about (1120, 1056), both halves cut (1615 points), no window",
             PointsInside(1120, 1056, 1050), BigCircles(1120, 1056, 1050, false)});
LCDSIM_UNIT({"circle_r511", "point of the largest circle inside (r=511, 2904 points), no window",
             PointsInside(kCols / 2, kRows / 2, kRows / 2 - 1), BigCircles(kCols / 2, kRows / 2, kRows / 2 - 1, false)});
LCDSIM_UNIT({"line_diagonal", "line cell on full diagonals of 1280 by 1024, no window", kDiagonalCells,
             Diagonals(false)});
LCDSIM_UNIT({"line_diagonal_window", "line cell on full diagonals of 1280 by 1024, with a window",
             kDiagonalCells, Diagonals(true)});
LCDSIM_UNIT({"circle_r30", "circle of radius 30 (168 cells), inside the matrix, no window", 1, Circles(false)});
LCDSIM_UNIT({"circle_r30_window", "circle of radius 30 (168 cells), inside the matrix, with a window", 1,
             Circles(true)});
LCDSIM_UNIT({"line_whole_diagonal", "whole line: the full diagonal (0,0)-(1279,1023), no window", 1,
             Lines({0, 0, kCols - 1, kRows - 1})});
LCDSIM_UNIT({"line_crossing_slowly", "whole line (16777215,-3)-(-2^31,400): 1280 cells in a row, no window", 1,
             Lines({16777215, -3, INT32_MIN, 400})});
LCDSIM_UNIT({"line_many_binades", "whole line (16777185,-74)-(-1049576,693): 1280 cells, no window", 1,
             Lines({16777185, -74, -1049576, 693})});
LCDSIM_UNIT({"line_from_2^23", "whole line (-313,-8388591)-(1236,16777218): 1024 cells, no window", 1,
             Lines({-313, -8388591, 1236, 16777218})});
