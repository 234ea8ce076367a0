// The panel's picture, painted from its cells: the background, the grid
// lines at every multiple of the pitch, and a pitch by pitch square for
// each lit cell, in a look's colours. One painter for every picture: the
// window's, the renderer's PNG, the clipboard's and the library's.
#pragma once

#include <cstdint>

#include "cells/cell_model.h"
#include "picture/look.h"
#include "picture/panel_rows.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim {

// Columns * pitch + 1 by rows * pitch + 1: the grid and its closing lines.
// Every matrix the dialog can make is painted; the largest, 1280 by 1024
// cells at pitch 10, is 12801 by 10241 pixels.
std::int64_t PictureWidth(const CellModel& cells);
std::int64_t PictureHeight(const CellModel& cells);

// Paints the logical pixels `area` of the picture of `cells` at `pitch` in
// `look` into `pixels`, where logical (X, Y) is pixel (X - origin.x,
// Y - origin.y). `area` must lie within the pixels, and the picture at
// `pitch` must fit 32-bit coordinates (as it does at the model's own
// pitch); nothing outside `area` is touched. A model that holds no matrix
// paints as one of dark cells.
void PaintPicture(const CellModel& cells, std::int32_t pitch, const Look& look, plat::PixelBuffer& pixels,
                  plat::Point origin, const plat::Rect& area, RowSimd simd = RowSimd::kBest);

// The whole picture at the model's pitch, PictureWidth by PictureHeight.
plat::PixelBuffer PaintPicture(const CellModel& cells, const Look& look);

}  // namespace lcdsim
