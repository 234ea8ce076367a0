#include "lcd_util/shape_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

bool InMatrix(std::int64_t x, std::int64_t y, std::int32_t cols, std::int32_t rows) {
    return x >= 0 && y >= 0 && x < cols && y < rows;
}

void PlotIfInside(std::int64_t x, std::int64_t y, std::int32_t cols, std::int32_t rows,
                  const PlotFn& plot) {
    if (InMatrix(x, y, cols, rows)) plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// True once a monotone coordinate has left [0, extent) in its direction of
// travel: no later step can come back.
bool Passed(std::int64_t coord, float inc, std::int32_t extent) {
    return (inc > 0 && coord >= extent) || (inc < 0 && coord < 0);
}

}  // namespace

void WalkLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t cols, std::int32_t rows, const PlotFn& plot) {
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    PlotIfInside(x1, y1, cols, rows, plot);
    if (steps <= 1) return;
    const float xinc = static_cast<float>(static_cast<double>(dx) / static_cast<double>(steps));
    const float yinc = static_cast<float>(static_cast<double>(dy) / static_cast<double>(steps));
    float ax = static_cast<float>(x1);
    float ay = static_cast<float>(y1);
    for (std::int64_t i = 1; i < steps; ++i) {
        const double sy = static_cast<double>(ay) + static_cast<double>(yinc);
        const double sx = static_cast<double>(ax) + static_cast<double>(xinc);
        const float nextY = static_cast<float>(sy);
        const float nextX = static_cast<float>(sx);
        // |sx|, |sy| < 2^33: the truncation is exact in 64 bits.
        const auto tx = static_cast<std::int64_t>(sx);
        const auto ty = static_cast<std::int64_t>(sy);
        PlotIfInside(tx, ty, cols, rows, plot);
        if (Passed(tx, xinc, cols) || Passed(ty, yinc, rows)) return;
        // Far from zero a float step of one can round back to where it was;
        // then every later step repeats this cell.
        if (nextX == ax && nextY == ay) return;
        ax = nextX;
        ay = nextY;
    }
}

namespace {

// GCC and clang both have the 128-bit integer; __extension__ says we mean it.
__extension__ typedef __int128 Wide;

// The walk's decision value at the start of the pass from pair (x, y).
Wide Decision(std::int64_t r, std::int64_t x, std::int64_t y) {
    const Wide xx = Wide{x} + 1;
    return 2 * xx * xx + Wide{y} * y + Wide{y - 1} * (y - 1) - 2 * Wide{r} * r;
}

void PlotEight(std::int64_t cx, std::int64_t cy, std::int64_t x, std::int64_t y,
               const std::function<void(std::int64_t, std::int64_t)>& plot) {
    plot(cx + x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
    plot(cx - x, cy + y);
    plot(cx + y, cy + x);
    plot(cx + y, cy - x);
    plot(cx - y, cy - x);
    plot(cx - y, cy + x);
}

struct CirclePass {
    std::int64_t x, y, d;
    // One pass of the loop; false once the walk has ended.
    bool Step() {
        if (x >= y) return false;
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
        return true;
    }
};

}  // namespace

std::int64_t CircleYAt(std::int64_t r, std::int64_t x) {
    if (x == 0) return r;
    // The walk keeps y at the largest value with y^2 + (y-1)^2 below
    // 2r^2 - 2x^2 (the decision test of the previous pass), never above r.
    const Wide limit = 2 * Wide{r} * r - 2 * Wide{x} * x;
    if (limit <= 1) return 0;
    auto y = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(limit) / 2)) + 2;
    while (y > 0 && 2 * Wide{y} * y - 2 * Wide{y} + 1 >= limit) --y;
    return std::min(y, r);
}

void WalkCircleFully(std::int64_t cx, std::int64_t cy, std::int64_t r,
                     const std::function<void(std::int64_t, std::int64_t)>& plot) {
    CirclePass pass{0, r, 3 - 2 * r};
    do PlotEight(cx, cy, pass.x, pass.y, plot);
    while (pass.Step());
}

namespace {

struct Span {
    std::int64_t from, to;  // inclusive
};

// The values of the loop's x for which one of the eight points can land in
// the matrix: x is a column offset for the first four points and a row
// offset for the last four.
std::vector<Span> RelevantSpans(std::int64_t cx, std::int64_t cy, std::int32_t cols,
                                std::int32_t rows) {
    std::vector<Span> spans = {{-cx, cols - 1 - cx},
                               {cx - (cols - 1), cx},
                               {-cy, rows - 1 - cy},
                               {cy - (rows - 1), cy}};
    std::erase_if(spans, [](Span& s) {
        s.from = std::max<std::int64_t>(s.from, 0);
        return s.to < s.from;
    });
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    return spans;
}

// Small circles are walked whole: it is cheap, and it is the walk itself.
constexpr std::int64_t kWholeWalkRadius = 1 << 16;

}  // namespace

void WalkCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                std::int32_t rows, const PlotFn& plot) {
    const std::int64_t R = r, ar = std::llabs(R);
    // A circle whose bounding square misses the matrix lights nothing.
    if (std::int64_t{cx} + ar < 0 || std::int64_t{cx} - ar >= cols || std::int64_t{cy} + ar < 0 ||
        std::int64_t{cy} - ar >= rows)
        return;
    const auto plotInside = [&](std::int64_t x, std::int64_t y) { PlotIfInside(x, y, cols, rows, plot); };
    if (R <= kWholeWalkRadius) {
        WalkCircleFully(cx, cy, R, plotInside);
        return;
    }
    // A large circle: walk only the runs of x where a point can be inside,
    // entering each run at the pair the full walk would have reached.
    CirclePass pass{0, R, 3 - 2 * R};
    // The walk ends where x meets y, near R / sqrt(2); its last pair lies
    // within a step of that.
    const auto end = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(R) * R / 2)) + 4;
    for (const Span& span : RelevantSpans(cx, cy, cols, rows)) {
        if (span.from > end) return;
        if (span.to < pass.x) continue;
        if (span.from > pass.x) {
            // Enter a few pairs early, and never where y may fall by two in
            // one pass (near the walk's end), which the closed form of
            // CircleYAt does not follow.
            std::int64_t x = span.from - 4;
            while (x > pass.x && CircleYAt(R, x) <= x + 4) x -= 4;
            if (x > pass.x) {
                const std::int64_t y = CircleYAt(R, x);
                pass = {x, y, static_cast<std::int64_t>(Decision(R, x, y))};
            }
            while (pass.x < span.from && pass.Step()) {}
            if (pass.x < span.from) return;
        }
        do PlotEight(cx, cy, pass.x, pass.y, plotInside);
        while (pass.x < span.to && pass.Step());
        if (pass.x >= pass.y) return;
        pass.Step();
    }
}
