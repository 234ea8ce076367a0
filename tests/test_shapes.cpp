// Lines and circles on the default 256 by 128 matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "tests/panel_fixture.h"
#include "lcd_util/shape_walk.h"

using namespace lcdsim;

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

// Rows where a walk with other arithmetic lights a neighbouring cell: the
// increments and accumulators are single precision, each step's sums double
// precision, and the cell comes from the unrounded sum.
TEST(DrawLine, PinsTheWalksArithmeticOnTheLargestMatrix) {
    const struct {
        const char* name;
        std::int32_t x1, y1, x2, y2;
        std::pair<int, int> lit, dark;
    } cases[] = {
        {"yinc in double would light (797, 307)", 1258, 57, 76, 698, {797, 306}, {797, 307}},
        {"yinc in double would light (479, 182)", 344, 73, 749, 400, {479, 181}, {479, 182}},
        {"double accumulators would light (273, 427)", 563, 281, 200, 465, {273, 428}, {273, 427}},
        {"cells from the rounded accumulators would light (144, 567)", 85, 686, 203, 448, {143, 567},
         {144, 567}},
    };
    for (const auto& c : cases) {
        LcdWnd lcd;
        lcd.SetMatrix(1024, 1280, 1);
        lcd.DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(lcd.CellAt(c.lit.first, c.lit.second), 1) << c.name;
        EXPECT_EQ(lcd.CellAt(c.dark.first, c.dark.second), 0) << c.name;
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

using CellList = std::vector<std::pair<int, int>>;

// Both walks, every point they pass in order, on a cols by rows matrix.
struct TwoWalks {
    CellList bounded, stepwise;
};
TwoWalks Walk(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t cols,
              std::int32_t rows) {
    TwoWalks w;
    WalkLine(x1, y1, x2, y2, cols, rows, [&](int x, int y) { w.bounded.push_back({x, y}); });
    WalkLineStepwise(x1, y1, x2, y2, cols, rows, [&](int x, int y) { w.stepwise.push_back({x, y}); });
    return w;
}

// Lines whose walks are long or far outside, where a skipped stretch that is
// a step off, or a run of equal moves that is not, would show.
TEST(ShapeWalk, BoundedLineWalkPassesWhatTheStepwiseWalkPasses) {
    const struct {
        const char* name;
        std::int32_t x1, y1, x2, y2, cols, rows;
    } cases[] = {
        // The longer axis stuck at 2^30 while the shorter creeps through the
        // rows for about 5e7 steps.
        {"long axis stuck near 2^30", 1073741824, -32, INT_MIN, 3189, 256, 128},
        {"the same, transposed", -32, 1073741824, 3189, INT_MIN, 256, 128},
        {"long axis reaching the matrix after 2^24 steps", 16777215, 0, INT_MIN, 0, 256, 128},
        {"short axis crossing slowly as the long one arrives", 16777215, -3, INT_MIN, 400, 1280, 1024},
        {"short axis crossing slowly, upwards", -16777215, 1030, INT_MAX, -7, 1280, 1024},
        {"just above 2^24: one move of two, then one a step", 16777218, 5, INT_MIN, 700, 1280, 1024},
        {"above 2^24 on a multiple of four: stuck", 16777220, 5, INT_MIN, 700, 1280, 1024},
        // A tie rounds to the even neighbour: from an odd value a float step
        // moves once, then never again, though the first move looked like a
        // run. Had the walk gone on it would have lit the diagonal.
        {"2^24 + 6: one move of two on a tie, then stuck", 16777222, 5, INT_MIN, 700, 1280, 1024},
        {"short axis on a tie of one half: one move, then stuck", -(1 << 24) - 6, -(1 << 23) - 3,
         (1 << 25) - (1 << 24) - 6, (1 << 24) - (1 << 23) - 3, 1280, 1024},
        {"long axis at 2^31 - 1", INT_MAX, 3, INT_MIN, 90, 1280, 1024},
        {"short axis from 2^24, where its float steps round to nothing", 0, 16777216, 1279, 16777216 - 2000,
         1280, 1024},
        {"short axis from -2^24 with moves of two", -3, -16777216, 1100000000, 16777216, 1280, 1024},
        {"corner to corner of 32 bits", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1280, 1024},
        {"across all of 32 bits along a row", INT_MIN, 5, INT_MAX, 5, 1280, 1024},
        {"along the top edge from far right", INT_MAX, 0, -1, 0, 1280, 1024},
        {"rows -0.x truncated to row 0", 0, 0, 1000000, -3, 1280, 1024},
        {"from inside to far away", 640, 512, 2000000000, 1999999000, 1280, 1024},
        {"issue row, reversed", 76, 698, 1258, 57, 1280, 1024},
        {"a one-cell matrix", -5000, -4999, 5000, 5001, 1, 1},
    };
    for (const auto& c : cases) {
        const TwoWalks w = Walk(c.x1, c.y1, c.x2, c.y2, c.cols, c.rows);
        EXPECT_EQ(w.bounded, w.stepwise) << c.name;
        // The bounded walk visits each step inside the matrix once, and the
        // longer axis moves a cell a step there.
        EXPECT_LE(w.bounded.size(), static_cast<std::size_t>(std::max(c.cols, c.rows)) + 1) << c.name;
    }
}

// Random lines, most near the matrix, some from anywhere in 32 bits towards
// it along the values where float steps change (2^23 to 2^25, 2^30, 2^31).
TEST(ShapeWalk, BoundedLineWalkMatchesTheStepwiseWalkOnRandomLines) {
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int> nearby(-3000, 3000);
    std::uniform_int_distribution<int> cols(1, 1280), rows(1, 1024);
    for (int i = 0; i < 3000; ++i) {
        const std::int32_t c = cols(rng), r = rows(rng);
        const TwoWalks w = Walk(nearby(rng), nearby(rng), nearby(rng), nearby(rng), c, r);
        ASSERT_EQ(w.bounded, w.stepwise) << "case " << i;
    }
    // Far ends: the longer axis starts within 2^20 of the matrix, so the
    // stepwise walk reaches it in a few million steps at most.
    const std::int64_t landmarks[] = {0, 1 << 23, 1 << 24, 1 << 25, 1 << 30, INT_MAX};
    std::uniform_int_distribution<int> start(-(1 << 20), 1 << 20), offset(-40, 40);
    std::uniform_int_distribution<std::size_t> landmark(0, std::size(landmarks) - 1);
    std::uniform_int_distribution<int> shift(0, 31);
    for (int i = 0; i < 60; ++i) {
        const std::int64_t sign = rng() % 2 == 0 ? 1 : -1;
        const auto far = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(sign * landmarks[landmark(rng)] + offset(rng), INT_MIN, INT_MAX));
        const std::int32_t longStart = start(rng), shortStart = nearby(rng);
        const std::int64_t span = std::llabs(std::int64_t{far} - longStart);
        const auto shortEnd = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            shortStart + (rng() % 2 == 0 ? 1 : -1) * (span >> shift(rng)), INT_MIN, INT_MAX));
        const std::int32_t c = cols(rng), r = rows(rng);
        const TwoWalks w = i % 2 == 0 ? Walk(longStart, shortStart, far, shortEnd, c, r)
                                      : Walk(shortStart, longStart, shortEnd, far, c, r);
        ASSERT_EQ(w.bounded, w.stepwise) << "far case " << i;
    }
}

CellList WithoutRepeats(const CellList& cells) {
    CellList out;
    for (const auto& cell : cells)
        if (out.empty() || out.back() != cell) out.push_back(cell);
    return out;
}

// A matrix more than 2^24 cells wide can hold a longer axis whose float
// steps of one round back to where they were; the walk then passes each
// cell of the creeping shorter axis once instead of every step.
TEST(ShapeWalk, LongAxisStandingStillInsideAWideMatrix) {
    const std::int32_t wide = (1 << 25) + 5;
    const struct {
        const char* name;
        std::int32_t x1, y1, x2, y2;
        std::size_t mostCells;
    } cases[] = {
        {"stuck from the start", (1 << 24) + 4, 0, INT_MIN, 1000, 4},
        {"moves up to 2^24, then stuck", (1 << 24) - 10, 2, INT_MAX, -1000, 14},
        // A cell a step: the row leaves the matrix after about 65,000.
        {"one move of two, then moving", (1 << 24) + 2, 2, INT_MIN, -100000, 70000},
    };
    for (const auto& c : cases) {
        const TwoWalks w = Walk(c.x1, c.y1, c.x2, c.y2, wide, 3);
        EXPECT_EQ(WithoutRepeats(w.bounded), WithoutRepeats(w.stepwise)) << c.name;
        EXPECT_FALSE(w.bounded.empty()) << c.name;
        EXPECT_LE(w.bounded.size(), c.mostCells) << c.name;
    }
}

// Circles through every path: inside the matrix (no bounds tests), small
// ones crossing an edge (walked whole) and large ones (walked over the
// pairs whose points can be inside), against the full walk.
TEST(ShapeWalk, EveryCirclePathLightsWhatTheFullWalkLights) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> radius(0, 2000), centre(-1500, 1900);
    const int cols = 400, rows = 300;
    for (int i = 0; i < 400; ++i) {
        const int r = i % 8 == 0 ? -radius(rng) % 100 : radius(rng) >> (i % 4 * 2);
        const int cx = i % 3 == 0 ? 200 : centre(rng);
        const int cy = i % 3 == 0 ? 150 : centre(rng);
        LcdWnd lcd;
        lcd.SetMatrix(rows, cols, 1);
        lcd.DrawCircle(cx, cy, r);
        CellSet full;
        WalkCircleFully(cx, cy, r, [&](std::int64_t x, std::int64_t y) {
            if (x >= 0 && y >= 0 && x < cols && y < rows) full.insert({int(x), int(y)});
        });
        ASSERT_EQ(LitCells(lcd), full) << "cx=" << cx << " cy=" << cy << " r=" << r;
    }
}

// Circles whose runs begin or end at each edge, touch an edge from either
// side, sit at the radius where the whole walk gives way to runs, or reach
// the matrix from far off: WalkCircle passes each point the full walk
// passes inside the matrix exactly as often (a run one pass too long or too
// short, or two runs walked from different passes, shows here), and the
// panel lights those cells, with and without a window.
TEST(ShapeWalk, CircleRunsPassEachInsidePointAsOftenAsTheFullWalk) {
    const int cols = 160, rows = 120;
    struct Case {
        const char* name;
        int cx, cy, r;
    };
    const Case cases[] = {
        {"radius 0 on the edge", 0, 60, 0},
        {"radius 1 at the corner", 0, 0, 1},
        {"largest whole walk, cut", 10, 10, 64},
        {"smallest run walk, cut", 10, 10, 65},
        {"runs leave through the left edge", 40, 60, 100},
        {"runs leave through the right edge", 120, 60, 100},
        {"runs leave through the top edge", 80, 30, 100},
        {"runs leave through the bottom edge", 80, 90, 100},
        {"cut by all four edges", 80, 60, 90},
        {"cut by one row", 80, 65, 65},
        {"cut by one column", 65, 60, 65},
        {"tangent to the left edge from outside", -100, 60, 100},
        {"tangent to the right edge from outside", cols - 1 + 100, 60, 100},
        {"tangent to the top edge from outside", 80, -100, 100},
        {"tangent to the bottom edge from outside", 80, rows - 1 + 100, 100},
        {"just missing the left edge", -101, 60, 100},
        // Small circles inside, touching each edge, and one cell further,
        // where the inside walk (no bounds tests) gives way to the cut one.
        {"tangent to the left edge from inside", 20, 60, 20},
        {"tangent to the right edge from inside", cols - 1 - 20, 60, 20},
        {"tangent to the top edge from inside", 80, 20, 20},
        {"tangent to the bottom edge from inside", 80, rows - 1 - 20, 20},
        {"one column over the left edge", 19, 60, 20},
        {"one column over the right edge", cols - 20, 60, 20},
        {"one row over the top edge", 80, 19, 20},
        {"one row over the bottom edge", 80, rows - 20, 20},
        {"tangent to the right edge from outside, small", cols + 20, 60, 20},
        {"tangent to the bottom edge from outside, small", 80, rows + 20, 20},
        {"tangent inside the right edge, cut elsewhere", cols - 1 - 100, 60, 100},
        {"around a corner", cols - 1, rows - 1, 150},
        {"an arc through one corner", -70, -70, 100},
        {"centre far to the left", -5000, 60, 5050},
        {"centre far below", 80, 9000, 8950},
        {"centre far off diagonally", -4000, -3000, 5060},
        {"arcs of two halves over the same passes", 140, 131, 131},
        // Radii of millions (the full walk, the reference, takes r passes):
        // arcs crossing the matrix diagonally and along a row.
        {"arc through the matrix from far off", 80 - 2'000'000, 60 - 2'000'000, 2'828'427},
        {"arc along a row from far below", 80, 3'000'059, 3'000'000},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> full, walked;
        WalkCircleFully(c.cx, c.cy, c.r, [&](std::int64_t x, std::int64_t y) {
            if (x >= 0 && y >= 0 && x < cols && y < rows) full.push_back({int(x), int(y)});
        });
        WalkCircle(c.cx, c.cy, c.r, cols, rows, [&](int x, int y) { walked.push_back({x, y}); });
        std::sort(full.begin(), full.end());
        std::sort(walked.begin(), walked.end());
        EXPECT_EQ(walked, full) << c.name;
        const CellSet cells(full.begin(), full.end());
        LcdWnd lcd;
        lcd.SetMatrix(rows, cols, 1);
        lcd.DrawCircle(c.cx, c.cy, c.r);
        EXPECT_EQ(LitCells(lcd), cells) << c.name;
        WindowedPanel panel;
        panel.lcd.SetMatrix(rows, cols, 2);
        panel.Settle();
        panel.lcd.DrawCircle(c.cx, c.cy, c.r);
        EXPECT_EQ(LitCells(panel.lcd), cells) << c.name;
        for (const auto& [x, y] : cells)
            EXPECT_TRUE(panel.lcd.PendingUpdate().Covers({x * 2, y * 2, x * 2 + 2, y * 2 + 2})) << c.name;
        EXPECT_EQ(panel.lcd.PendingUpdate().IsEmpty(), cells.empty()) << c.name;
    }
}

// With a window, lines and circles on every path (inside the matrix, cut by
// an edge, large circles over runs), over random prior cells: the same
// cells as with no window, every changed cell's square in the area asked
// for, and nothing asked for when nothing changed.
TEST(ShapeWalk, WithAWindowTheAreaAskedForCoversEveryChangedCell) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> coord(-200, 850), radius(0, 450);
    const int cols = 320, rows = 256;
    for (int trial = 0; trial < 300; ++trial) {
        plat::HeadlessBackend backend;
        LcdWnd lcd, reference;
        lcd.SetMatrix(rows, cols, 2);
        reference.SetMatrix(rows, cols, 2);
        // Dark, sparse, or wholly lit before the shape, the same in both.
        const int density = trial % 4 == 3 ? 1 : trial % 3;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (density == 1 || (density == 2 && rng() % 8 == 0)) {
                    lcd.SetDot(x, y);
                    reference.SetDot(x, y);
                }
        backend.CreateTopLevel(lcd, {0, 0, cols * 2 + 1, rows * 2 + 1});
        { plat::PaintContext validate(&lcd); }  // nothing pending before the shape
        const std::vector<Cell> before = [&] {
            std::vector<Cell> cells;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x) cells.push_back(lcd.CellAt(x, y));
            return cells;
        }();
        const int a = coord(rng), b = coord(rng) % rows, c = coord(rng), d = coord(rng) % rows;
        if (trial % 2 == 0) {
            lcd.DrawLine(a, b, c, d);
            reference.DrawLine(a, b, c, d);
        } else {
            // Inside (centred), through the middle from far off (large, over
            // runs), or anywhere.
            const int cx = trial % 6 == 1 ? cols / 2 : a * (trial % 6 == 3 ? 9 : 1);
            const int cy = trial % 6 == 1 ? rows / 2 : b * (trial % 6 == 3 ? 9 : 1);
            const int r = trial % 6 == 1   ? radius(rng) % (rows / 2)
                          : trial % 6 == 3 ? static_cast<int>(std::hypot(cx - cols / 2, cy - rows / 2)) + c % 100
                                           : radius(rng) * (trial % 5 + 1);
            lcd.DrawCircle(cx, cy, r);
            reference.DrawCircle(cx, cy, r);
        }
        int changed = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                ASSERT_EQ(lcd.CellAt(x, y), reference.CellAt(x, y)) << "trial " << trial << " cell " << x << "," << y;
                if (lcd.CellAt(x, y) != before[static_cast<std::size_t>(y * cols + x)]) {
                    ++changed;
                    ASSERT_TRUE(lcd.PendingUpdate().Covers({x * 2, y * 2, x * 2 + 2, y * 2 + 2}))
                        << "trial " << trial << " cell " << x << "," << y;
                }
            }
        EXPECT_EQ(lcd.PendingUpdate().IsEmpty(), changed == 0) << "trial " << trial;
    }
}

}  // namespace
