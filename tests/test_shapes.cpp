// Lines and circles on the default 256 by 128 matrix.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "tests/panel_fixture.h"
#include "lcd_util/shape_walk.h"

namespace {

struct ShapeCase {
    const char* name;
    std::vector<int> args;  // line: x1 y1 x2 y2; circle: cx cy r
    CellSet lit;
};

CellSet Offsets(int cx, int cy, std::initializer_list<std::pair<int, int>> offsets) {
    CellSet cells;
    for (auto [dx, dy] : offsets) cells.insert({cx + dx, cy + dy});
    return cells;
}

CellSet Row(int y, int from, int to) {  // to exclusive
    CellSet cells;
    for (int x = from; x < to; ++x) cells.insert({x, y});
    return cells;
}

TEST(DrawLine, LightsTheWalkedCellsAndStopsShortOfTheEnd) {
    const ShapeCase cases[] = {
        {"zero length", {0, 0, 0, 0}, {{0, 0}}},
        {"one step", {0, 0, 1, 0}, {{0, 0}}},
        {"leftwards", {5, 0, 0, 0}, {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"diagonal", {0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {"demonstration line", {30, 40, 120, 40}, Row(40, 30, 120)},
        {"cells from the unrounded sums", {0, 3, 9, 6},
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 5}, {8, 5}}},
        {"reverse differs in its end cells", {9, 6, 0, 3},
         {{9, 6}, {8, 5}, {7, 5}, {6, 4}, {5, 4}, {4, 4}, {3, 3}, {2, 3}, {1, 3}}},
        {"rows truncate toward zero", {0, 0, 10, -3}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"vertical upwards", {2, 5, 2, 1}, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {"partly outside", {-3, 1, 3, 1}, {{0, 1}, {1, 1}, {2, 1}}},
        {"start far left, clipped walk",
         {-100000, 7, 5, 7}, Row(7, 0, 5)},
    };
    for (const ShapeCase& c : cases) {
        LcdWnd lcd;
        lcd.DrawLine(c.args[0], c.args[1], c.args[2], c.args[3]);
        EXPECT_EQ(LitCells(lcd), c.lit) << c.name;
    }
}

TEST(DrawCircle, LightsBresenhamsOutline) {
    const ShapeCase cases[] = {
        {"radius 0", {10, 10, 0}, {{10, 10}}},
        {"radius 1", {10, 10, 1}, {{11, 10}, {9, 10}, {10, 11}, {10, 9}}},
        {"radius 2", {10, 10, 2},
         Offsets(10, 10, {{2, 0}, {-2, 0}, {0, 2}, {0, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                          {1, 2}, {1, -2}, {-1, 2}, {-1, -2}})},
        {"radius 3", {10, 10, 3},
         Offsets(10, 10, {{0, 3}, {0, -3}, {3, 0}, {-3, 0}, {1, 3}, {1, -3}, {-1, 3}, {-1, -3},
                          {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2}})},
        {"negative radius: the four axis cells", {10, 10, -3}, {{10, 7}, {10, 13}, {7, 10}, {13, 10}}},
        {"clipped at the corner", {0, 0, 5},
         {{0, 5}, {1, 5}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {5, 1}, {5, 0}}},
    };
    for (const ShapeCase& c : cases) {
        LcdWnd lcd;
        lcd.DrawCircle(c.args[0], c.args[1], c.args[2]);
        EXPECT_EQ(LitCells(lcd), c.lit) << c.name;
    }
}

TEST(DrawCircle, CellCounts) {
    const struct {
        int cx, cy, r;
        std::size_t cells;
    } cases[] = {{10, 10, 5, 28}, {30, 40, 30, 168}};
    for (const auto& c : cases) {
        LcdWnd lcd;
        lcd.DrawCircle(c.cx, c.cy, c.r);
        EXPECT_EQ(LitCells(lcd).size(), c.cells) << "r=" << c.r;
    }
}

TEST(DrawCircle, DemonstrationCircleWalksTheDocumentedPairs) {
    // The (x, y) pairs of r = 30, from the centre (0, 0) walk.
    const std::vector<std::pair<std::int64_t, std::int64_t>> pairs = {
        {0, 30}, {1, 30}, {2, 30}, {3, 30}, {4, 30}, {5, 30}, {6, 29}, {7, 29},
        {8, 29}, {9, 29}, {10, 28}, {11, 28}, {12, 27}, {13, 27}, {14, 27}, {15, 26},
        {16, 25}, {17, 25}, {18, 24}, {19, 23}, {20, 22}, {21, 21}};
    std::vector<std::pair<std::int64_t, std::int64_t>> firstPoints;
    int calls = 0;
    WalkCircleFully(0, 0, 30, [&](std::int64_t x, std::int64_t y) {
        if (calls++ % 8 == 0) firstPoints.push_back({x, y});
    });
    EXPECT_EQ(firstPoints, pairs);
    EXPECT_EQ(calls, 176);
}

TEST(DrawCircle, EachNewlyLitCellRequestsItsSquareOnce) {
    WindowedPanel panel;
    panel.lcd.DrawCircle(30, 40, 30);
    // Requests gather; every one of the 168 squares lies in the area.
    for (const auto& [x, y] : LitCells(panel.lcd))
        EXPECT_TRUE(panel.lcd.PendingUpdate().Covers({x * 2, y * 2, x * 2 + 2, y * 2 + 2}));
    EXPECT_EQ(panel.backend.PaintRequests(), 2);  // creation, then one for the whole circle
}

// The skipping walk must light exactly what the full walk lights inside the
// matrix; a large radius forces it to enter runs by the closed form.
TEST(ShapeWalk, SkippingCircleWalkMatchesTheFullWalk) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> radius(65537, 1'000'000);
    std::uniform_int_distribution<int> offset(-1'000'000, 1'000'000);
    const int cols = 300, rows = 200;
    for (int i = 0; i < 40; ++i) {
        const int r = radius(rng);
        const int cx = i % 2 == 0 ? offset(rng) : 150 + r;  // odd cases: the arc grazes the matrix
        const int cy = offset(rng) % (r + 1);
        CellSet full, skipped;
        WalkCircleFully(cx, cy, r, [&](std::int64_t x, std::int64_t y) {
            if (x >= 0 && y >= 0 && x < cols && y < rows) full.insert({int(x), int(y)});
        });
        WalkCircle(cx, cy, r, cols, rows, [&](int x, int y) { skipped.insert({x, y}); });
        EXPECT_EQ(skipped, full) << "cx=" << cx << " cy=" << cy << " r=" << r;
    }
}

TEST(ShapeWalk, CircleYAtFollowsTheStepByStepWalk) {
    for (std::int64_t r : {1, 2, 23, 64, 781, 2174, 65537, 1000003}) {
        std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
        int n = 0;
        WalkCircleFully(0, 0, r, [&](std::int64_t x, std::int64_t y) {
            if (n++ % 8 == 0) pairs.push_back({x, y});
        });
        pairs.pop_back();  // the last pair may drop by two; the closed form is not used there
        for (const auto& [x, y] : pairs) ASSERT_EQ(CircleYAt(r, x), y) << "r=" << r << " x=" << x;
    }
}

struct HugeCase {
    const char* name;
    bool circle;
    std::vector<int> args;
};

// Arguments anywhere in 32 bits: no overflow (the sanitizer build checks),
// and the walks end at once rather than after 2^31 steps (an unbounded walk
// would run into the suite's timeout).
TEST(ShapeWalk, ExtremeArgumentsFinishAndLightOnlyWhatTheWalkReaches) {
    const HugeCase cases[] = {
        {"line across all of 32 bits", false, {INT_MIN, 0, INT_MAX, 5}},
        {"line from the far corner", false, {INT_MIN, INT_MIN, 10, 10}},
        {"line away from the matrix", false, {0, 0, INT_MIN, 0}},
        {"line far outside", false, {INT_MAX, INT_MAX, INT_MIN, INT_MAX}},
        {"largest circle around the origin", true, {0, 0, INT_MAX}},
        {"circle around the far corner", true, {INT_MAX, INT_MAX, INT_MAX}},
        {"circle missing the matrix", true, {-1000, -1000, 10}},
        {"most negative radius", true, {0, 0, INT_MIN}},
    };
    for (const HugeCase& c : cases) {
        LcdWnd lcd;
        if (c.circle)
            lcd.DrawCircle(c.args[0], c.args[1], c.args[2]);
        else
            lcd.DrawLine(c.args[0], c.args[1], c.args[2], c.args[3]);
        for (const auto& cell : LitCells(lcd)) {
            EXPECT_GE(cell.first, 0) << c.name;
            EXPECT_LT(cell.first, lcd.Cols()) << c.name;
        }
    }
    // The line along row 0 from the origin to the far left lights only (0, 0).
    LcdWnd lcd;
    lcd.DrawLine(0, 0, INT_MIN, 0);
    EXPECT_EQ(LitCells(lcd), (CellSet{{0, 0}}));
}

}  // namespace
