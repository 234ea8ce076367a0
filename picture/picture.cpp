#include "picture/picture.h"

#include <algorithm>
#include <vector>

namespace lcdsim {

std::int64_t PictureWidth(const CellModel& cells) { return std::int64_t{cells.Cols()} * cells.DotSize() + 1; }

std::int64_t PictureHeight(const CellModel& cells) { return std::int64_t{cells.Rows()} * cells.DotSize() + 1; }

void PaintPicture(const CellModel& cells, std::int32_t pitch, const Look& look, plat::PixelBuffer& pixels,
                  plat::Point origin, const plat::Rect& area, RowSimd simd) {
    if (area.IsEmpty()) return;
    // Between a FreeMatrix and the next SetMatrix: the counts, all dark.
    std::vector<Cell> darkRow;
    std::vector<const Cell*> darkRows;
    const Cell* const* rows = cells.RowPointers();
    if (rows == nullptr) {
        darkRow.assign(static_cast<std::size_t>(cells.Cols()), 0);
        darkRows.assign(static_cast<std::size_t>(cells.Rows()), darkRow.data());
        rows = darkRows.data();
    }
    const PanelRows panel{rows, cells.Rows(), cells.Cols(), pitch, look.background, look.grid, look.dot};
    PaintPanelRows(panel, pixels, origin, area, simd);
    if (look.bandRows <= 0) return;
    // The band's dot squares lie wholly above pixel row bandRows * pitch,
    // which is a grid line; the look's dot colour is no other colour's.
    const std::int64_t bandBottom = std::min<std::int64_t>(std::int64_t{look.bandRows} * pitch, area.bottom);
    for (std::int64_t y = area.top; y < bandBottom; ++y) {
        plat::Colour* row = pixels.Row(static_cast<std::int32_t>(y - origin.y)) + (area.left - origin.x);
        std::replace(row, row + area.Width(), look.dot, look.bandDot);
    }
}

plat::PixelBuffer PaintPicture(const CellModel& cells, const Look& look) {
    // The model keeps its picture within 32-bit coordinates.
    const auto width = static_cast<std::int32_t>(PictureWidth(cells));
    const auto height = static_cast<std::int32_t>(PictureHeight(cells));
    plat::PixelBuffer pixels(width, height);
    PaintPicture(cells, cells.DotSize(), look, pixels, {0, 0}, {0, 0, width, height});
    return pixels;
}

}  // namespace lcdsim
