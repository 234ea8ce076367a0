// The panel's picture composed a pixel row at a time.
//
// Each pixel row of the picture is one of a few kinds: a grid-line row of a
// cell row (its top pixel row), an inner row of a cell row (all the others),
// the closing grid line below the last cell row, and background rows. Every
// row of one kind within one cell row is the same, so each is built once
// from the cells, as runs of cell patterns, and copied to every pixel row
// it covers. The result is exactly what LcdWnd::PaintPanelPlain draws:
// background, then the grid lines, then a p by p square for each cell
// holding 1.
#pragma once

#include <cstdint>

#include "lcd_util/cells.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim {

struct PanelRows {
    const Cell* const* cells;  // rows by cols, as LcdWnd holds them
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t pitch;  // >= 1, with rows * pitch and cols * pitch within 32 bits
    plat::Colour back;
    plat::Colour grid;
    plat::Colour dot;
};

// The instructions the painter may use: the best the processor has (AVX2
// where it is there, on x86 with GCC or Clang), or only what the build
// targets. Both paint the same pixels; the second lets tests compare them.
enum class RowSimd { kBest, kBaseline };

// Paints the logical pixels `part` of the picture into `pixels`, where
// logical (X, Y) is pixel (X - origin.x, Y - origin.y). `part` must lie
// within the pixels; nothing outside it is touched.
void PaintPanelRows(const PanelRows& panel, plat::PixelBuffer& pixels, plat::Point origin, const plat::Rect& part,
                    RowSimd simd = RowSimd::kBest);

}  // namespace lcdsim
