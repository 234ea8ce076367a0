// Gathering repaint requests.
#include <gtest/gtest.h>

#include "platform/update_area.h"

using namespace lcdsim;

namespace {

using plat::Rect;
using plat::UpdateArea;

// Pixels shared by two rectangles count twice, so the sum equals the covered area only while the
// rectangles are disjoint.
std::int64_t TotalArea(const UpdateArea& area) {
    std::int64_t total = 0;
    for (const Rect& r : area.Rects()) total += r.Area();
    return total;
}

bool Disjoint(const UpdateArea& area) {
    const auto& rects = area.Rects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            if (!plat::Intersect(rects[i], rects[j]).IsEmpty()) return false;
    return true;
}

TEST(UpdateArea, CoveredRequestsAddNothingAndEmptyOnesAreIgnored) {
    UpdateArea area;
    area.Add({0, 0, 10, 10}, false);
    // This request lies inside the first and adds no rectangle, yet its erase flag must still be
    // kept. The next one has zero width and is dropped.
    area.Add({2, 2, 4, 4}, true);
    area.Add({5, 5, 5, 9}, false);
    EXPECT_EQ(area.Rects(), (std::vector<Rect>{{0, 0, 10, 10}}));
    EXPECT_TRUE(area.NeedsErase());
    area.Clear();
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_FALSE(area.NeedsErase());
}

TEST(UpdateArea, OverlappingRequestsMergeAndFarOnesStaySeparate) {
    UpdateArea area;
    area.Add({0, 0, 2, 2}, false);
    area.Add({1, 1, 3, 3}, false);
    area.Add({100, 100, 102, 102}, false);
    EXPECT_EQ(area.Rects().size(), 2u);
    // The two overlapping squares merge into their bounding box, which also takes in corners that
    // neither asked for, such as (2, 0). Bounds spans the gap to the far square, but Covers must
    // not.
    EXPECT_TRUE(area.Covers({0, 0, 3, 3}));
    EXPECT_FALSE(area.Covers({50, 50, 51, 51}));
    EXPECT_EQ(area.Bounds(), (Rect{0, 0, 102, 102}));
}

// Thousands of scattered cell squares stay a handful of disjoint
// rectangles that cover every request.
TEST(UpdateArea, ManyScatteredRequestsStayFewDisjointRectangles) {
    UpdateArea area;
    std::vector<Rect> requests;
    for (int i = 0; i < 30000; ++i) {
        // The LL suffix matters: 29999 * 104729 exceeds a 32-bit int. The factor 2 puts the
        // squares on an even grid, so they never overlap partially.
        const int x = static_cast<int>(i * 7919LL % 1280 * 2), y = static_cast<int>(i * 104729LL % 1024 * 2);
        requests.push_back({x, y, x + 2, y + 2});
        area.Add(requests.back(), true);
    }
    EXPECT_LE(area.Rects().size(), UpdateArea::kMaxRects);
    EXPECT_TRUE(Disjoint(area));
    for (const Rect& r : requests) ASSERT_TRUE(area.Covers(r) || [&] {
        // A request may be split across merged rectangles only if it lies
        // inside their union; the squares are small, so check each pixel.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                bool hit = false;
                for (const Rect& a : area.Rects()) hit = hit || a.ContainsPoint({x, y});
                if (!hit) return false;
            }
        return true;
    }());
    // All squares lie within 2560 by 2048, so disjoint rectangles inside that field cannot add up
    // to more.
    EXPECT_LE(TotalArea(area), std::int64_t{2561} * 2049);
}

TEST(UpdateArea, AStrokeOfAdjacentCellsBecomesOneBand) {
    UpdateArea area;
    // The squares touch without overlapping. An area of 360 equals the 180 by 2 bounds, so the
    // band has neither gaps nor padding.
    for (int x = 0; x < 90; ++x) area.Add({60 + 2 * x, 80, 62 + 2 * x, 82}, true);
    EXPECT_EQ(TotalArea(area), 90 * 4);
    EXPECT_EQ(area.Bounds(), (Rect{60, 80, 240, 82}));
}

}  // namespace
