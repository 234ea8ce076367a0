// The two raster walks of the panel, as pure functions over a plot callback.
//
// Both take any 32-bit arguments. Arithmetic that could overflow 32 bits is
// done in 64 (or 128) bits, and points that cannot reach the matrix
// (`cols` by `rows` cells) are skipped without walking to them, so the work
// is bounded by the matrix size, not by the arguments. Every point the full
// walk would pass to the callback inside the matrix is passed; points
// outside it may or may not be.
#pragma once

#include <cstdint>
#include <functional>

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
    // To the next pair; only before the last.
    void Advance() {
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
inline constexpr CirclePoint kCirclePoints[8] = {{1, 1, false}, {1, -1, false}, {-1, -1, false}, {-1, 1, false},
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

// Walks one run; every point is inside, so `plot` needs no bounds test.
// Inline, since it runs once a point; `plot` by value, as for the line.
template <int ColSign, int RowSign, bool Swapped, typename Plot>
inline void WalkCircleRun(const CircleRun& run, std::int32_t cx, std::int32_t cy, Plot plot) {
    CirclePass<std::int32_t> pass = run.from;
    const std::int32_t lastX = run.lastX;
    // Every point is inside the matrix: cx + -x and the like cannot overflow.
    for (;;) {
        const std::int32_t along = Swapped ? pass.y : pass.x;
        const std::int32_t across = Swapped ? pass.x : pass.y;
        plot(ColSign > 0 ? cx + along : cx - along, RowSign > 0 ? cy + across : cy - across);
        if (pass.x >= lastX) return;
        pass.Advance();
    }
}

// Walks the plan's runs, one `plot` from `makePlot()` each.
template <typename MakePlot>
inline void WalkCircleRuns(const CirclePlan& plan, std::int32_t cx, std::int32_t cy, MakePlot makePlot) {
    for (int i = 0; i < plan.count; ++i) {
        const CircleRun& run = plan.runs[i];
        switch (run.point) {
            case 0: WalkCircleRun<1, 1, false>(run, cx, cy, makePlot()); break;
            case 1: WalkCircleRun<1, -1, false>(run, cx, cy, makePlot()); break;
            case 2: WalkCircleRun<-1, -1, false>(run, cx, cy, makePlot()); break;
            case 3: WalkCircleRun<-1, 1, false>(run, cx, cy, makePlot()); break;
            case 4: WalkCircleRun<1, 1, true>(run, cx, cy, makePlot()); break;
            case 5: WalkCircleRun<1, -1, true>(run, cx, cy, makePlot()); break;
            case 6: WalkCircleRun<-1, -1, true>(run, cx, cy, makePlot()); break;
            default: WalkCircleRun<-1, 1, true>(run, cx, cy, makePlot()); break;
        }
    }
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
        if (!pass.Step()) return;
    }
}

// The same circle walked pair by pair with no skipping, for tests.
void WalkCircleFully(std::int64_t cx, std::int64_t cy, std::int64_t r,
                     const std::function<void(std::int64_t x, std::int64_t y)>& plot);

// The y of the pair whose x is `x` (0 <= x, and x not the last pair), as the
// walk computes it step by step; exposed for tests.
std::int64_t CircleYAt(std::int64_t r, std::int64_t x);
