#include "platform/update_area.h"

#include <limits>

namespace lcdsim::plat {

namespace {
bool Overlaps(const Rect& a, const Rect& b) { return !Intersect(a, b).IsEmpty(); }

// Area added by replacing a and b with their bounding box.
std::int64_t Waste(const Rect& a, const Rect& b) {
    return Union(a, b).Area() - a.Area() - b.Area() + Intersect(a, b).Area();
}
}  // namespace

void UpdateArea::Add(const Rect& rect, bool erase) {
    if (rect.IsEmpty()) return;
    m_erase = m_erase || erase;
    if (Covers(rect)) return;
    MergeDisjoint(rect);
}

void UpdateArea::Clear() {
    m_rects.clear();
    m_erase = false;
}

Rect UpdateArea::Bounds() const {
    Rect bounds;
    for (const Rect& r : m_rects) bounds = Union(bounds, r);
    return bounds;
}

bool UpdateArea::Covers(const Rect& rect) const {
    for (const Rect& r : m_rects)
        if (r.Contains(rect)) return true;
    return false;
}

// Keeps the rectangles disjoint by growing the new one over every
// rectangle it overlaps (or that its growth makes it overlap), then merges
// the cheapest pair while there are too many.
void UpdateArea::MergeDisjoint(Rect rect) {
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < m_rects.size();) {
            if (Overlaps(rect, m_rects[i])) {
                rect = Union(rect, m_rects[i]);
                m_rects[i] = m_rects.back();
                m_rects.pop_back();
                grew = true;
            } else {
                ++i;
            }
        }
    }
    m_rects.push_back(rect);
    if (m_rects.size() <= kMaxRects) return;

    std::size_t bestA = 0, bestB = 1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < m_rects.size(); ++a)
        for (std::size_t b = a + 1; b < m_rects.size(); ++b)
            if (const std::int64_t w = Waste(m_rects[a], m_rects[b]); w < best) {
                best = w;
                bestA = a;
                bestB = b;
            }
    const Rect merged = Union(m_rects[bestA], m_rects[bestB]);
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(bestA));
    MergeDisjoint(merged);
}

}  // namespace plat
