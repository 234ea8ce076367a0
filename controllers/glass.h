// The glass a controller lights: `Height()` rows of `Width()` cells, 0 dark
// and 1 lit, the module's picture as normally mounted (x from the left, y
// from the top). A controller writes cells only, never pixels; looks and
// scale are the picture's business.
//
// The cells live in the glass's own buffer or, when a view over rows is
// given, in those rows (a panel's matrix), so that a controller lights the
// panel's cells with nothing copied. Every write widens the changed area,
// which the owner takes once a call to repaint just that.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lcd_util/cells.h"

namespace lcdsim::controllers {

// Half-open: x0 <= x < x1, y0 <= y < y1; empty when x0 >= x1 or y0 >= y1.
struct Area {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    void Add(const Area& a) {
        if (a.Empty()) return;
        if (Empty()) {
            *this = a;
            return;
        }
        x0 = std::min(x0, a.x0), y0 = std::min(y0, a.y0);
        x1 = std::max(x1, a.x1), y1 = std::max(y1, a.y1);
    }
    bool operator==(const Area&) const = default;
};

class Glass {
public:
    // A glass with cells of its own, all dark.
    Glass(std::int32_t width, std::int32_t height);
    // A view over `rows`, `height` rows of at least `width` cells each, which
    // must outlive the glass.
    Glass(std::int32_t width, std::int32_t height, Cell* const* rows);
    Glass(const Glass&) = delete;
    Glass& operator=(const Glass&) = delete;

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    Cell* Row(std::int32_t y) { return m_rows[static_cast<std::size_t>(y)]; }
    const Cell* Row(std::int32_t y) const { return m_rows[static_cast<std::size_t>(y)]; }
    // 0 outside the glass.
    Cell At(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
        return Row(y)[x];
    }

    // Every cell dark, or lit; both mark the whole glass changed.
    void Fill(Cell value);
    void Touch(const Area& area) { m_changed.Add(area); }
    // The area written since the last take, and an empty one from then on.
    Area TakeChanged() {
        const Area a = m_changed;
        m_changed = {};
        return a;
    }

private:
    std::int32_t m_width, m_height;
    std::vector<Cell> m_own;
    std::vector<Cell*> m_rows;
    Area m_changed;
};

}  // namespace lcdsim::controllers
