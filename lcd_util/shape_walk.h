// The two raster walks of the panel, as pure functions over a plot callback.
//
// Both take any 32-bit arguments. Arithmetic that could overflow 32 bits is
// done in 64 (or 128) bits, and points that cannot reach the matrix
// (`cols` by `rows` cells) are skipped without walking to them, so the work
// is bounded by the matrix size, not by the arguments. Every point the full
// walk would pass to the callback inside the matrix is passed; points
// outside it may or may not be.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>

namespace lcdsim {

using PlotFn = std::function<void(std::int32_t x, std::int32_t y)>;

// The line walk: lights the start cell, then one cell for each step along
// the longer axis, stopping one step short of the end cell. Increments and
// accumulators are single precision, each step's sums double precision,
// and the cell of a step is its double sum truncated toward zero.
//
// Each axis's cells move one way only, so the steps whose cells lie inside
// the matrix form one stretch. PlanLine finds it with the walk's own
// arithmetic, jumping over the steps before it in runs where the
// accumulator moves by the same amount each step, and the walk visits only
// that stretch: its cost is bounded by the matrix, not by the arguments.
void WalkLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t cols, std::int32_t rows, const PlotFn& plot);

// The same walk taken step by step from the start, stopping only where no
// later step can light a cell: once a coordinate has passed the matrix edge
// in its direction of travel, or once both accumulators have stopped
// moving. The plain statement of the walk, which the tests hold WalkLine
// to; its cost is bounded by the arguments.
void WalkLineStepwise(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t cols, std::int32_t rows, const PlotFn& plot);

// The stretch of a line walk inside the matrix (the start cell aside).
struct LinePlan {
    // Steps whose cells are all inside the matrix, from these accumulators
    // (their values before the first of the steps), for WalkLineSteps.
    std::int64_t steps = 0;
    float ax = 0, ay = 0;
    float xinc = 0, yinc = 0;
    bool xLong = true;  // x is the longer axis (or |dx| = |dy|)
    // The longer axis's accumulator stays a whole number below 2^24 over
    // the steps: float and double hold it exactly, and each step moves it
    // by exactly one.
    bool wholeLongAxis = true;
    // Only on a matrix more than 2^24 cells long, where the longer axis's
    // accumulator can stop moving inside it: the steps after those, still
    // inside, from these accumulators, for WalkLineCreep.
    std::int64_t creepSteps = 0;
    float creepAx = 0, creepAy = 0;
};

LinePlan PlanLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t cols, std::int32_t rows);

// Walks the plan's `steps`, each cell inside the matrix, so `plot` needs no
// bounds test; inline, since it runs once a cell. `plot` is taken by value:
// a small functor of its own can live in registers, where one behind a
// reference is reloaded after every cell store.
template <typename Plot>
inline void WalkLineSteps(const LinePlan& plan, Plot plot) {
    // Everything is read into locals first: a cell store could otherwise
    // be taken to change the plan, and force a reload every step.
    const std::int64_t steps = plan.steps;
    if (plan.wholeLongAxis) {
        // The longer axis's sums are its whole accumulator plus or minus one,
        // exact in both precisions: an integer counts them, and only the
        // shorter axis needs the floating-point steps.
        const bool xLong = plan.xLong;
        const double inc = xLong ? plan.yinc : plan.xinc;
        float acc = xLong ? plan.ay : plan.ax;
        auto along = static_cast<std::int32_t>(xLong ? plan.ax : plan.ay);
        const std::int32_t move = (xLong ? plan.xinc : plan.yinc) > 0 ? 1 : -1;
        if (xLong) {
            for (std::int64_t n = steps; n > 0; --n) {
                const double sum = static_cast<double>(acc) + inc;
                acc = static_cast<float>(sum);
                along += move;
                plot(along, static_cast<std::int32_t>(sum));
            }
        } else {
            for (std::int64_t n = steps; n > 0; --n) {
                const double sum = static_cast<double>(acc) + inc;
                acc = static_cast<float>(sum);
                along += move;
                plot(static_cast<std::int32_t>(sum), along);
            }
        }
        return;
    }
    float ax = plan.ax;
    float ay = plan.ay;
    const double xinc = plan.xinc;
    const double yinc = plan.yinc;
    for (std::int64_t n = steps; n > 0; --n) {
        const double sy = static_cast<double>(ay) + yinc;
        const double sx = static_cast<double>(ax) + xinc;
        ay = static_cast<float>(sy);
        ax = static_cast<float>(sx);
        plot(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
    }
}

// Walks the plan's `creepSteps`: the longer axis stands still, so each cell
// of the shorter axis's stretch is passed once and the steps between are
// jumped, as PlanLine jumps them.
void WalkLineCreep(const LinePlan& plan, const PlotFn& plot);

// Bresenham's circle (decision value from 3 - 2r), eight points per pair in
// the fixed order (x,y) (x,-y) (-x,-y) (-x,y) (y,x) (y,-x) (-y,-x) (-y,x).
// A circle whose bounding square misses the matrix is not walked; a large
// one is walked as up to eight runs, one for each of the eight points, each
// over exactly the passes where that point is inside the matrix, entered at
// the pass the full walk would have reached: the same points, in another
// order, at a cost bounded by the cells it can light.
void WalkCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                std::int32_t rows, const PlotFn& plot);

// One pass of the circle walk: the pair (x, y), and the decision value at
// the start of the pass from it. Every circle walk steps with Advance.
template <typename Int>
struct CirclePass {
    Int x, y;
    std::int64_t d;
    bool Last() const { return x >= y; }
    // To the next pair; only before the last. Always inline: the walks'
    // loops are many, and each must hold it.
    [[gnu::always_inline]] void Advance() {
        if (d < 0) {
            d += 4 * std::int64_t{x} + 6;
        } else {
            d += 4 * (std::int64_t{x} - y) + 10;
            --y;
        }
        ++x;
    }
    // Advance, or false at the last pair.
    bool Step() {
        if (Last()) return false;
        Advance();
        return true;
    }
};

// One of the eight points of a pair: its column is cx + colSign * (x, or y
// when swapped), its row cy + rowSign * (y, or x when swapped). Kinds 0 to 7
// in the walk's order.
struct CirclePoint {
    int colSign, rowSign;
    bool swapped;
};
constexpr CirclePoint kCirclePoints[8] = {{1, 1, false}, {1, -1, false}, {-1, -1, false}, {-1, 1, false},
                                                 {1, 1, true},  {1, -1, true},  {-1, -1, true},  {-1, 1, true}};

// A run: one point (kCirclePoints[point]) from pass `from` to the pass
// whose x is lastX. Its cell lies inside the matrix at every one of them
// and at no other pass, and moves one way along each axis, so its cells
// lie in the box of the first and the last.
struct CircleRun {
    int point;
    CirclePass<std::int32_t> from;
    std::int32_t lastX;
    std::int32_t firstCol, firstRow, lastCol, lastRow;
};
// WalkCircle's plan: walk the circle whole (a small one), or walk these runs.
struct CirclePlan {
    bool whole = false;
    int count = 0;
    CircleRun runs[8];
    // The points of all runs.
    std::int64_t Points() const;
};

CirclePlan PlanCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                      std::int32_t rows);

// The cell of point `point` of pass `pass` about (cx, cy); for a pass of
// one of its runs, inside the matrix, so the sums cannot overflow.
inline void CircleCell(int point, std::int32_t cx, std::int32_t cy, const CirclePass<std::int32_t>& pass,
                       std::int32_t& col, std::int32_t& row) {
    const CirclePoint& kind = kCirclePoints[point];
    const std::int32_t along = kind.swapped ? pass.y : pass.x;
    const std::int32_t across = kind.swapped ? pass.x : pass.y;
    col = kind.colSign > 0 ? cx + along : cx - along;
    row = kind.rowSign > 0 ? cy + across : cy - across;
}

namespace circle_detail {

// A plot that returns whether it changed the cell; one that returns
// nothing is taken to need no record of that.
template <typename Plot>
inline constexpr bool kTellsChange =
    std::is_same_v<std::invoke_result_t<Plot&, std::int32_t, std::int32_t>, bool>;

// The passes from `pass` to the one whose x is lastX, plotting the points
// that Points names (bit k for point k, in PlotEight's order). Returns the
// pass at lastX; `changed` is set when a plot tells of a change.
template <unsigned Points, typename Plot>
inline CirclePass<std::int32_t> WalkPoints(CirclePass<std::int32_t> pass, std::int32_t lastX, std::int32_t cx,
                                           std::int32_t cy, Plot plot, bool& changed) {
    bool any = false;
    const auto light = [&](std::int32_t col, std::int32_t row) {
        if constexpr (kTellsChange<Plot>)
            any |= plot(col, row);
        else
            plot(col, row);
    };
    for (;;) {
        const std::int32_t x = pass.x, y = pass.y;
        if constexpr ((Points & 0x01u) != 0) light(cx + x, cy + y);
        if constexpr ((Points & 0x02u) != 0) light(cx + x, cy - y);
        if constexpr ((Points & 0x04u) != 0) light(cx - x, cy - y);
        if constexpr ((Points & 0x08u) != 0) light(cx - x, cy + y);
        if constexpr ((Points & 0x10u) != 0) light(cx + y, cy + x);
        if constexpr ((Points & 0x20u) != 0) light(cx + y, cy - x);
        if constexpr ((Points & 0x40u) != 0) light(cx - y, cy - x);
        if constexpr ((Points & 0x80u) != 0) light(cx - y, cy + x);
        if (pass.x >= lastX) break;
        pass.Advance();
    }
    changed |= any;
    return pass;
}

// The points of one half (0 to 3, or 4 to 7) inside the matrix at a pass
// are those whose row and whose column both are: a product of a set of
// rows and a set of columns, so one of these nine (or none).
inline constexpr unsigned kHalfProducts[] = {0x1, 0x2, 0x4, 0x8, 0x3, 0x6, 0xC, 0x9, 0xF};

// The sets of points with a loop of their own: every set that can be
// inside at a pass, a product (or none) from each half.
template <std::size_t... I>
constexpr auto OwnLoopSets(std::index_sequence<I...>) {
    constexpr std::size_t n = std::size(kHalfProducts) + 1;
    constexpr auto half = [](std::size_t i) { return i == 0 ? 0u : kHalfProducts[i - 1]; };
    return std::integer_sequence<unsigned, (half((I + 1) % n) | half((I + 1) / n) << 4)...>{};
}
using OwnLoops = decltype(OwnLoopSets(
    std::make_index_sequence<(std::size(kHalfProducts) + 1) * (std::size(kHalfProducts) + 1) - 1>{}));

// Walks `points` by its own loop; false when it has none.
template <typename Plot, unsigned... Sets>
inline bool WalkOwnLoop(unsigned points, CirclePass<std::int32_t>& last, const CirclePass<std::int32_t>& pass,
                        std::int32_t lastX, std::int32_t cx, std::int32_t cy, const Plot& plot, bool& changed,
                        std::integer_sequence<unsigned, Sets...>) {
    return ((points == Sets && (last = WalkPoints<Sets>(pass, lastX, cx, cy, plot, changed), true)) || ...);
}

template <typename Plot>
inline CirclePass<std::int32_t> WalkSet(unsigned points, const CirclePass<std::int32_t>& pass, std::int32_t lastX,
                                        std::int32_t cx, std::int32_t cy, const Plot& plot, bool& changed) {
    CirclePass<std::int32_t> last = pass;
    if (WalkOwnLoop(points, last, pass, lastX, cx, cy, plot, changed, OwnLoops{})) return last;
    // Not a product in some half: never so, but each point has a loop.
    for (unsigned bit = 1; bit <= points; bit <<= 1)
        if ((points & bit) != 0) WalkOwnLoop(bit, last, pass, lastX, cx, cy, plot, changed, OwnLoops{});
    return last;
}

}  // namespace circle_detail

// Walks the plan's runs together: each pass once for all the runs that
// hold it, so the decision step is shared as in the walk inside the matrix. Every point
// is inside, so `plot(col, row)` needs no bounds test; inline, since it
// runs once a point. `plot` is copied for each stretch of passes, as the
// line's is: it should be small.
//
// The passes are taken in stretches of at most `stretchPasses` over which
// the same runs hold. When `plot` returns bool (true for a cell it
// changed), `changedStretch(points, first, last)` is called after each
// stretch where one did, with the runs' points as bits (bit k for point k)
// and the stretch's first and last passes: each run's cells there lie in
// the box of its cells at those two.
template <typename Plot, typename Changed>
inline void WalkCircleRunsTogether(const CirclePlan& plan, std::int32_t cx, std::int32_t cy, const Plot& plot,
                                   std::int64_t stretchPasses, Changed&& changedStretch) {
    using Pass = CirclePass<std::int32_t>;
    // The stretches begin where a run begins or just after one ends.
    std::int64_t bounds[16];
    int n = 0;
    for (int i = 0; i < plan.count; ++i) {
        bounds[n++] = plan.runs[i].from.x;
        bounds[n++] = std::int64_t{plan.runs[i].lastX} + 1;
    }
    std::sort(bounds, bounds + n);
    n = static_cast<int>(std::unique(bounds, bounds + n) - bounds);
    Pass last{};  // the pass at the end of the last stretch walked
    for (int b = 0; b + 1 < n; ++b) {
        unsigned points = 0;
        const Pass* entry = nullptr;
        for (int i = 0; i < plan.count; ++i) {
            const CircleRun& run = plan.runs[i];
            if (run.from.x <= bounds[b] && run.lastX >= bounds[b]) points |= 1u << run.point;
            if (run.from.x == bounds[b]) entry = &run.from;
        }
        if (points == 0) continue;
        // A run that does not begin here went on through the stretch before.
        Pass pass = entry != nullptr ? *entry : last;
        if (entry == nullptr) pass.Advance();
        const std::int64_t end = bounds[b + 1] - 1;
        for (;;) {
            const auto lastX = static_cast<std::int32_t>(end - pass.x < stretchPasses ? end : pass.x + stretchPasses - 1);
            bool changed = false;
            last = circle_detail::WalkSet(points, pass, lastX, cx, cy, plot, changed);
            if (changed) changedStretch(points, pass, last);
            if (lastX >= end) break;
            pass = last;
            pass.Advance();
        }
    }
}

template <typename Plot>
inline void WalkCircleRunsTogether(const CirclePlan& plan, std::int32_t cx, std::int32_t cy, const Plot& plot) {
    WalkCircleRunsTogether(plan, cx, cy, plot, std::numeric_limits<std::int64_t>::max(),
                           [](unsigned, const CirclePass<std::int32_t>&, const CirclePass<std::int32_t>&) {});
}

// Whether the circle's bounding square (cx +- |r|, cy +- |r|) lies inside
// the matrix, so that every point of its walk does.
inline bool CircleInside(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                         std::int32_t rows) {
    const std::int64_t ar = r < 0 ? -std::int64_t{r} : std::int64_t{r};
    return cx - ar >= 0 && cy - ar >= 0 && cx + ar < cols && cy + ar < rows;
}

// The eight points that pair (x, y) of a circle walk stands for about the
// centre (cx, cy), in the order the walk plots them.
template <typename Int, typename Plot>
inline void PlotEight(Int cx, Int cy, Int x, Int y, Plot&& plot) {
    plot(cx + x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
    plot(cx - x, cy + y);
    plot(cx + y, cy + x);
    plot(cx + y, cy - x);
    plot(cx - y, cy - x);
    plot(cx - y, cy + x);
}

// The walk of a circle for which CircleInside holds: no point needs a
// bounds test, and every coordinate fits 32 bits. Inline, since it runs
// eight times a pair.
template <typename Plot>
inline void WalkCircleInside(std::int32_t cx, std::int32_t cy, std::int32_t r, Plot plot) {
    CirclePass<std::int32_t> pass{0, r, 3 - 2 * std::int64_t{r}};
    for (;;) {
        PlotEight(cx, cy, pass.x, pass.y, plot);
        if (pass.Last()) return;
        pass.Advance();
    }
}

// The same circle walked pair by pair with no skipping, for tests.
void WalkCircleFully(std::int64_t cx, std::int64_t cy, std::int64_t r,
                     const std::function<void(std::int64_t x, std::int64_t y)>& plot);

// The y of the pair whose x is `x` (0 <= x, and x not the last pair), as the
// walk computes it step by step; exposed for tests.
std::int64_t CircleYAt(std::int64_t r, std::int64_t x);

}  // namespace lcdsim
