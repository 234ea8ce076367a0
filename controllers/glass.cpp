/*
 * Sets up a table of row pointers, over the glass's own zeroed cells or the caller's, and fills
 * the glass through it.
 */
#include "controllers/glass.h"

#include <cstring>

namespace lcdsim::controllers {

Glass::Glass(std::int32_t width, std::int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_own(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), Cell{0}),
      m_rows(static_cast<std::size_t>(m_height)) {
    for (std::int32_t y = 0; y < m_height; ++y)
        m_rows[static_cast<std::size_t>(y)] = m_own.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
}

// Copies the row pointers, not the cells, so the caller's cells must outlive the glass.
Glass::Glass(std::int32_t width, std::int32_t height, Cell* const* rows)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_rows(rows, rows + std::max(height, 0)) {}

void Glass::Fill(Cell value) {
    // Goes row by row because a caller's rows need not be contiguous.
    for (std::int32_t y = 0; y < m_height; ++y) std::memset(Row(y), value, static_cast<std::size_t>(m_width));
    Touch({0, 0, m_width, m_height});
}

}  // namespace lcdsim::controllers
