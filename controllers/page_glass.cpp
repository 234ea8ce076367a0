#include "controllers/page_glass.h"

#include <cstring>

namespace controllers {

void PageGlass::Repaint(Glass& glass, const std::uint8_t* ram, const Area& region) const {
    for (std::int32_t y = region.y0; y < region.y1; ++y)
        std::memset(glass.Row(y) + region.x0, 0, static_cast<std::size_t>(region.x1 - region.x0));
    glass.Touch(region);
    if (light == Light::Dark) return;
    const int cols = Cols(), rows = Rows();
    const unsigned flip = light == Light::Inverse ? 1u : 0u;
    for (int row = 0; row < rows; ++row) {
        const std::int32_t y = m_yOfRow[static_cast<std::size_t>(row)];
        if (y < 0) continue;
        Cell* cells = glass.Row(y);
        const std::uint8_t* page = ram + static_cast<std::size_t>(row / 8) * static_cast<std::size_t>(cols);
        const int bit = row % 8;
        for (int col = 0; col < cols; ++col) {
            const std::int32_t x = m_xOfCol[static_cast<std::size_t>(col)];
            if (x < 0) continue;
            cells[x] = light == Light::AllOn ? Cell{1} : static_cast<Cell>(((page[col] >> bit) & 1u) ^ flip);
        }
    }
}

}  // namespace controllers
