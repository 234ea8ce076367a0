// How a RAM of pages (8 rows a byte, bit 0 on top) reaches the glass, for
// the families that keep one: each RAM column shows in at most one glass
// column and each RAM row in at most one glass row, or nowhere.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <vector>

#include "controllers/glass.h"

namespace lcdsim::controllers {

enum class Light : std::uint8_t {
    Dark,     // display off, sleep, power down, blank: nothing lit
    AllOn,    // every driven cell lit, whatever the RAM holds
    Normal,   // a set bit lights its cell
    Inverse,  // a clear bit lights its cell
};

class PageGlass {
public:
    // A RAM of `pages` pages of `cols` columns.
    PageGlass(int cols, int pages) : m_xOfCol(static_cast<std::size_t>(cols), -1), m_yOfRow(static_cast<std::size_t>(pages) * 8, -1) {}

    int Cols() const { return static_cast<int>(m_xOfCol.size()); }
    int Rows() const { return static_cast<int>(m_yOfRow.size()); }
    void ShowColumn(int col, std::int32_t x) { m_xOfCol[static_cast<std::size_t>(col)] = x; }
    void ShowRow(int row, std::int32_t y) { m_yOfRow[static_cast<std::size_t>(row)] = y; }
    void HideAll() {
        for (auto& x : m_xOfCol) x = -1;
        for (auto& y : m_yOfRow) y = -1;
    }
    std::int32_t XOfCol(int col) const { return m_xOfCol[static_cast<std::size_t>(col)]; }
    std::int32_t YOfRow(int row) const { return m_yOfRow[static_cast<std::size_t>(row)]; }
    Light light = Light::Dark;

    // The cells of RAM byte (page, col) after it became `value`. The caller
    // keeps page and col inside the RAM.
    void Write(Glass& glass, int page, int col, std::uint8_t value) const {
        if (light < Light::Normal) return;
        const std::int32_t x = m_xOfCol[static_cast<std::size_t>(col)];
        if (x < 0) return;
        const std::int32_t* ys = &m_yOfRow[static_cast<std::size_t>(page) * 8];
        const unsigned flip = light == Light::Inverse ? 1u : 0u;
        std::int32_t lo = INT32_MAX, hi = -1;
        for (int b = 0; b < 8; ++b) {
            const std::int32_t y = ys[b];
            if (y < 0) continue;
            glass.Row(y)[x] = static_cast<Cell>(((static_cast<unsigned>(value) >> b) & 1u) ^ flip);
            lo = y < lo ? y : lo, hi = y > hi ? y : hi;
        }
        if (hi >= 0) glass.Touch({x, lo, x + 1, hi + 1});
    }

    // The cells of RAM bytes (page, col) to (page, col + n - 1), which the
    // caller keeps inside the page. Runs whose columns lie side by side on
    // the glass and whose page shows whole are lit eight bytes at a time:
    // the 8x8 bits transposed, each row of eight cells stored at once.
    void WriteRun(Glass& glass, int page, int col, const std::uint8_t* values, int n) const;

    // Every cell this RAM shows, from `ram` (page after page, `Cols()` bytes
    // each); the cells of `region` it does not show go dark. Also takes
    // what WriteRun needs from the maps, so call it after changing them.
    void Repaint(Glass& glass, const std::uint8_t* ram, const Area& region);

private:
    void Prepare(Glass& glass);

    std::vector<std::int32_t> m_xOfCol;
    std::vector<std::int32_t> m_yOfRow;
    // Per page: its eight rows of cells when all show, else null; and the
    // rows it spans.
    std::vector<std::array<Cell*, 8>> m_pageRows;
    std::vector<std::int32_t> m_pageTop, m_pageBottom;
    // x = m_xBase + m_xStep * col for every shown column (step +1 or -1),
    // or m_xStep 0 when the shown columns follow no such line.
    std::int32_t m_xBase = 0, m_xStep = 0;
};

}  // namespace lcdsim::controllers
