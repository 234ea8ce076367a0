// The area of a window awaiting repaint.
//
// Repaint requests are gathered here rather than in the backend: a request
// already covered costs one containment test, and the area is kept as at
// most kMaxRects disjoint rectangles, so thousands of cell-sized requests
// cost linear time and one paint. When a new rectangle would exceed the
// limit, the two rectangles whose bounding box wastes the least area are
// merged.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace lcdsim::plat {

class UpdateArea {
public:
    static constexpr std::size_t kMaxRects = 8;

    // Adds `rect` (already clipped to the client area by the caller).
    void Add(const Rect& rect, bool erase);
    void Clear();

    bool IsEmpty() const { return m_rects.empty(); }
    bool NeedsErase() const { return m_erase; }
    const std::vector<Rect>& Rects() const { return m_rects; }
    Rect Bounds() const;
    bool Covers(const Rect& rect) const;

private:
    void MergeDisjoint(Rect rect);

    std::vector<Rect> m_rects;  // disjoint
    bool m_erase = false;
};

}  // namespace plat
