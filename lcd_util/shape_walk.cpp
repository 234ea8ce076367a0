#include "lcd_util/shape_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace lcdsim {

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

void WalkLineStepwise(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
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

constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

// One step of an accumulator: the double sum rounded to single precision.
float NextAccumulator(float a, float inc) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(inc));
}

// Steps from one accumulator value over which it moves by the same amount.
struct Run {
    std::int64_t length;  // kForever when the value is a fixed point
    double delta;         // the move of each step, when length > 1
    float next;           // the value after one step
};

// Inside one binade [lo, hi) of one sign, the float values are the
// multiples of one unit u. While a value x and the exact sum x + inc stay
// in it, the double sum is x plus inc rounded to the double grid there (x
// lies on that grid, so the rounding does not depend on it), and the float
// result is x plus that amount rounded to u: the move is the same for every
// x, except that a tie rounds to the even neighbour and so depends on x/u's
// parity. Two equal moves in a row rule that out (after a tie both values
// are even), so every later step inside the binade moves by the same amount.
// The exact sum is kept inside by testing its double rounding with a
// margin: a rounded sum below hi (above lo) means the exact one is.
Run RunFrom(float a, float inc) {
    const float next = NextAccumulator(a, inc);
    if (next == a) return {kForever, 0.0, a};
    const auto da = static_cast<double>(a);
    // Accumulators of the longer axis are whole numbers (one is always,
    // the other when |dx| = |dy|); below 2^24 both precisions hold them
    // exactly, so each step moves by exactly one up to +-2^24.
    if ((inc == 1.0f || inc == -1.0f) && std::fabs(da) < 0x1p24) {
        const auto whole = static_cast<std::int64_t>(da);
        return {inc > 0 ? (std::int64_t{1} << 24) - whole : whole + (std::int64_t{1} << 24),
                static_cast<double>(inc), next};
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(a);
    const std::uint32_t exponent = bits & 0x7F800000u;
    // Zero and the subnormals (which the walk never reaches) go one step.
    if (exponent == 0 || exponent == 0x7F800000u) return {1, 0.0, next};
    const auto lo = static_cast<double>(std::bit_cast<float>(exponent));
    const double hi = 2 * lo;
    const bool positive = a > 0;
    const bool outward = positive == (inc > 0);
    const double step = std::fabs(static_cast<double>(inc));
    const auto fits = [&](double x) {
        const double m = std::fabs(x);
        if ((x > 0) != positive || m < lo || m >= hi) return false;
        return outward ? m + step < hi : m - step > lo;
    };
    if (!fits(da) || !fits(static_cast<double>(next))) return {1, 0.0, next};
    // Both are multiples of u within one binade: the difference is exact.
    const double delta = static_cast<double>(next) - da;
    if (static_cast<double>(NextAccumulator(next, inc)) - static_cast<double>(next) != delta)
        return {1, 0.0, next};
    // The last j with a + j delta still fitting; a binade holds 2^23 values.
    const double room = outward ? hi - step - std::fabs(da) : std::fabs(da) - step - lo;
    auto j = static_cast<std::int64_t>(std::clamp(room / std::fabs(delta), 1.0, 0x1p24));
    while (j > 1 && !fits(da + static_cast<double>(j) * delta)) --j;
    while (fits(da + static_cast<double>(j + 1) * delta)) ++j;
    return {j + 1, delta, next};
}

// One axis of the line walk: its accumulator after `Done()` steps. Step i
// sums the accumulator of step i - 1 with the increment; its cell is the
// sum truncated.
class AxisWalk {
public:
    AxisWalk(float start, float inc) : m_a(start), m_inc(inc) {}

    float Accumulator() const { return m_a; }
    std::int64_t Done() const { return m_done; }
    double NextSum() const { return static_cast<double>(m_a) + static_cast<double>(m_inc); }

    void Advance(std::int64_t n) {
        while (n > 0) {
            const Run run = RunFrom(m_a, m_inc);
            if (run.length == kForever) {
                m_done += n;
                return;
            }
            const std::int64_t k = std::min(run.length, n);
            Take(run, k);
            n -= k;
            if (k == run.length && n > 0) {
                StepAfterRun();
                --n;
            }
        }
    }

    // The first step after those done, up to `last`, whose sum satisfies
    // `pred`, which must be false up to some step and true from it on, where
    // the sum passes `flip`. The walk is left just before that step; last + 1
    // when there is none.
    template <typename Pred>
    std::int64_t Find(std::int64_t last, Pred pred, double flip) {
        while (m_done < last) {
            const Run run = RunFrom(m_a, m_inc);
            if (run.length == kForever) {
                if (pred(NextSum())) return m_done + 1;
                m_done = last;
                return last + 1;
            }
            const std::int64_t k = std::min(run.length, last - m_done);
            const auto sumAt = [&](std::int64_t j) {
                const double x = j == 0 ? static_cast<double>(m_a)
                                        : static_cast<double>(m_a) + static_cast<double>(j) * run.delta;
                return x + static_cast<double>(m_inc);
            };
            if (!pred(sumAt(k - 1))) {
                Take(run, k);
                if (k == run.length && m_done < last) {
                    if (pred(NextSum())) return m_done + 1;
                    StepAfterRun();
                }
                continue;
            }
            // The step is in [from, to]. Inside a run the sums move by delta,
            // so where they pass `flip` is known to within a step or so: the
            // bisection starts from the steps about it, whose pred decides.
            std::int64_t from = 0, to = k - 1;
            const double guess = (flip - sumAt(0)) / run.delta;
            if (k > 2 && guess > 0 && guess < static_cast<double>(k - 1)) {
                const auto g = static_cast<std::int64_t>(guess);
                if (pred(sumAt(g))) {
                    to = g;
                    if (g > 0 && !pred(sumAt(g - 1))) from = g;
                } else {
                    from = g + 1;
                    if (pred(sumAt(g + 1))) to = g + 1;
                }
            } else if (pred(sumAt(0))) {
                to = 0;
            }
            while (from < to) {
                const std::int64_t mid = from + (to - from) / 2;
                if (pred(sumAt(mid)))
                    to = mid;
                else
                    from = mid + 1;
            }
            if (from > 0) Take(run, from);
            return m_done + 1;
        }
        return last + 1;
    }

    // The first step after those done, up to `last`, from which the
    // accumulator no longer moves; last + 1 when it moves up to the end.
    std::int64_t FindFixedPoint(std::int64_t last) {
        while (m_done < last) {
            const Run run = RunFrom(m_a, m_inc);
            if (run.length == kForever) return m_done + 1;
            Take(run, std::min(run.length, last - m_done));
        }
        return last + 1;
    }

private:
    // A whole run ends where the next sum may leave its binade: that step
    // is taken alone, where RunFrom would mostly find a run of one.
    void StepAfterRun() {
        m_a = NextAccumulator(m_a, m_inc);
        ++m_done;
    }

    void Take(const Run& run, std::int64_t k) {
        // Inside a run a + k delta is a float value, exact in double.
        m_a = k == 1 ? run.next
                     : static_cast<float>(static_cast<double>(m_a) + static_cast<double>(k) * run.delta);
        m_done += k;
    }

    float m_a;
    float m_inc;
    std::int64_t m_done = 0;
};

struct Stretch {
    std::int64_t enter, leave;  // steps [enter, leave) have their cell inside
};

// The steps after those done, up to `last`, whose cell along this axis lies
// in [0, extent). The cells move one way, so they are one stretch; the walk
// is left just before it begins.
Stretch InsideStretch(AxisWalk& axis, float inc, std::int32_t extent, std::int64_t last) {
    const auto end = static_cast<double>(extent);
    // trunc(s) >= 0 exactly when s > -1, and trunc(s) < extent when s < extent.
    const std::int64_t enter = inc >= 0 ? axis.Find(last, [](double s) { return s > -1.0; }, -1.0)
                                        : axis.Find(last, [end](double s) { return s < end; }, end);
    if (enter > last) return {enter, enter};
    AxisWalk rest = axis;
    const std::int64_t leave = inc >= 0 ? rest.Find(last, [end](double s) { return s >= end; }, end)
                                        : rest.Find(last, [](double s) { return s <= -1.0; }, -1.0);
    return {enter, leave};
}

// Beyond 2^24 a float step of one rounds back (after at most one move), so
// only a longer matrix can hold a longer axis that stands still.
constexpr std::int32_t kStillLongAxis = 1 << 24;

}  // namespace

LinePlan PlanLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t cols, std::int32_t rows) {
    LinePlan plan;
    const std::int64_t dx = std::int64_t{x2} - x1;
    const std::int64_t dy = std::int64_t{y2} - y1;
    const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    if (steps <= 1 || cols <= 0 || rows <= 0) return plan;
    plan.xinc = static_cast<float>(static_cast<double>(dx) / static_cast<double>(steps));
    plan.yinc = static_cast<float>(static_cast<double>(dy) / static_cast<double>(steps));
    const std::int64_t last = steps - 1;
    const bool xLong = std::llabs(dx) >= std::llabs(dy);
    AxisWalk x(static_cast<float>(x1), plan.xinc);
    AxisWalk y(static_cast<float>(y1), plan.yinc);
    // The longer axis first: its stretch is the shorter (on a matrix up to
    // 2^24 long, no longer than the matrix), and the shorter axis is walked
    // once, to its start, and searched only inside it.
    AxisWalk& along = xLong ? x : y;
    AxisWalk& across = xLong ? y : x;
    const Stretch sa = InsideStretch(along, xLong ? plan.xinc : plan.yinc, xLong ? cols : rows, last);
    if (sa.enter >= sa.leave) return plan;
    across.Advance(sa.enter - 1);
    const Stretch sc = InsideStretch(across, xLong ? plan.yinc : plan.xinc, xLong ? rows : cols, sa.leave - 1);
    const std::int64_t from = sc.enter;
    const std::int64_t to = std::min(sa.leave, sc.leave);
    if (from >= to) return plan;
    along.Advance(from - sa.enter);
    plan.xLong = xLong;
    // Inside the matrix the longer axis's accumulators lie in [-1, extent].
    plan.wholeLongAxis = (xLong ? cols : rows) <= kStillLongAxis;
    std::int64_t still = to;
    if (!plan.wholeLongAxis) {
        AxisWalk probe = xLong ? x : y;
        still = std::min(to, probe.FindFixedPoint(to - 1));
    }
    plan.ax = x.Accumulator();
    plan.ay = y.Accumulator();
    plan.steps = still - from;
    if (still < to) {
        x.Advance(still - from);
        y.Advance(still - from);
        plan.creepAx = x.Accumulator();
        plan.creepAy = y.Accumulator();
        plan.creepSteps = to - still;
    }
    return plan;
}

void WalkLineCreep(const LinePlan& plan, const PlotFn& plot) {
    if (plan.creepSteps <= 0) return;
    const bool xLong = plan.xLong;
    const AxisWalk still(xLong ? plan.creepAx : plan.creepAy, xLong ? plan.xinc : plan.yinc);
    AxisWalk moving(xLong ? plan.creepAy : plan.creepAx, xLong ? plan.yinc : plan.xinc);
    const auto fixed = static_cast<std::int32_t>(still.NextSum());
    const std::int64_t last = plan.creepSteps;
    for (;;) {
        const auto cell = static_cast<std::int32_t>(moving.NextSum());
        if (xLong)
            plot(fixed, cell);
        else
            plot(cell, fixed);
        moving.Advance(1);
        if (moving.Done() >= last) return;
        const auto other = [cell](double s) { return static_cast<std::int32_t>(s) != cell; };
        if (moving.Find(last, other, std::numeric_limits<double>::quiet_NaN()) > last) return;
    }
}

void WalkLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t cols, std::int32_t rows, const PlotFn& plot) {
    PlotIfInside(x1, y1, cols, rows, plot);
    const LinePlan plan = PlanLine(x1, y1, x2, y2, cols, rows);
    WalkLineSteps(plan, plot);
    WalkLineCreep(plan, plot);
}

namespace {

// GCC and clang both have the 128-bit integer; __extension__ says we mean it.
__extension__ typedef __int128 Wide;

// The walk's decision value at the start of the pass from pair (x, y).
Wide Decision(std::int64_t r, std::int64_t x, std::int64_t y) {
    const Wide xx = Wide{x} + 1;
    return 2 * xx * xx + Wide{y} * y + Wide{y - 1} * (y - 1) - 2 * Wide{r} * r;
}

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
    CirclePass<std::int64_t> pass{0, r, 3 - 2 * r};
    do PlotEight(cx, cy, pass.x, pass.y, plot);
    while (pass.Step());
}

namespace {

struct Span {
    std::int64_t from, to;  // inclusive; empty when to < from
};

Span Intersect(const Span& a, const Span& b) { return {std::max(a.from, b.from), std::min(a.to, b.to)}; }

// The x of the pairs whose y lies in [lo, hi], widened by a margin that
// covers the square root's rounding and the walk's last pair (where y may
// fall by two). From CircleYAt's rule: y <= hi once 2x^2 >= 2r^2 - hi^2 -
// (hi + 1)^2, and y >= lo while 2x^2 < 2r^2 - lo^2 - (lo - 1)^2.
Span PairsWithYIn(std::int64_t r, std::int64_t lo, std::int64_t hi) {
    constexpr std::int64_t kMargin = 2;
    Span xs{0, std::numeric_limits<std::int64_t>::max()};
    if (hi < 0) return {1, 0};
    if (hi < r) {
        const Wide q = Wide{r} * r - Wide{hi} * hi - hi;  // >= x^2 + 1/2 where y <= hi
        if (q > 0)
            xs.from = std::max<std::int64_t>(
                0, static_cast<std::int64_t>(std::sqrt(static_cast<long double>(q))) - kMargin);
    }
    if (lo > 0) {
        const Wide q = Wide{r} * r - Wide{lo} * lo + lo;  // > x^2 + 1/2 where y >= lo
        if (q <= 0) return {1, 0};
        xs.to = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(q))) + kMargin;
    }
    return xs;
}

// The run of the loop's x for which this point can land in the matrix:
// where both its coordinates are inside, widened by PairsWithYIn's margins.
// Along that run the point moves one cell a pass, so the run is no longer
// than the cells it lights (plus the margins).
Span RelevantRun(const CirclePoint& kind, std::int64_t cx, std::int64_t cy, std::int64_t r,
                 std::int32_t cols, std::int32_t rows) {
    // Offsets from the centre that stay inside, in this point's direction.
    const Span colOffsets = kind.colSign > 0 ? Span{-cx, cols - 1 - cx} : Span{cx - (cols - 1), cx};
    const Span rowOffsets = kind.rowSign > 0 ? Span{-cy, rows - 1 - cy} : Span{cy - (rows - 1), cy};
    const Span& alongX = kind.swapped ? rowOffsets : colOffsets;
    const Span& alongY = kind.swapped ? colOffsets : rowOffsets;
    Span run = Intersect(alongX, PairsWithYIn(r, alongY.from, alongY.to));
    run.from = std::max<std::int64_t>(run.from, 0);
    return run;
}

using Pass = CirclePass<std::int64_t>;

// The walk's pass at x = `from`, entered by the closed form a few pairs
// early and never where y may fall by two in one pass (near the walk's
// end), which the closed form of CircleYAt does not follow; then step by
// step. False when the walk ends before it.
bool EnterAt(std::int64_t r, std::int64_t from, Pass& pass) {
    pass = {0, r, 3 - 2 * r};
    std::int64_t x = from - 4;
    while (x > 0 && CircleYAt(r, x) <= x + 4) x -= 4;
    if (x > 0) {
        const std::int64_t y = CircleYAt(r, x);
        pass = {x, y, static_cast<std::int64_t>(Decision(r, x, y))};
    }
    while (pass.x < from && pass.Step()) {}
    return pass.x >= from;
}

// One point of the walk about one centre, tested against the matrix.
struct PointAt {
    CirclePoint kind;
    std::int64_t cx, cy;
    std::int32_t cols, rows;
    std::int64_t Col(const Pass& p) const { return cx + kind.colSign * (kind.swapped ? p.y : p.x); }
    std::int64_t Row(const Pass& p) const { return cy + kind.rowSign * (kind.swapped ? p.x : p.y); }
    bool Inside(const Pass& p) const {
        const std::int64_t col = Col(p), row = Row(p);
        return col >= 0 && row >= 0 && col < cols && row < rows;
    }
};

// Passes of one circle's walk, found for the plan. The runs of the eight
// points begin and end at few distinct passes, near one another, so those
// found are kept: a pass a few steps after a kept one is reached by
// stepping, any other entered by the closed form.
class WalkPasses {
public:
    explicit WalkPasses(std::int64_t r) : m_r(r) {
        m_kept[0] = {0, r, 3 - 2 * r};
        m_count = 1;
    }

    // The pass whose x is `x`; false when the walk ends before it.
    bool At(std::int64_t x, Pass& pass) {
        constexpr std::int64_t kSteps = 16;
        const Pass* from = nullptr;
        for (int i = 0; i < m_count; ++i)
            if (m_kept[i].x <= x && (from == nullptr || m_kept[i].x > from->x)) from = &m_kept[i];
        if (from != nullptr && x - from->x <= kSteps) {
            pass = *from;
            while (pass.x < x && pass.Step()) {}
            if (pass.x < x) return false;
        } else if (!EnterAt(m_r, x, pass)) {
            return false;
        }
        m_kept[m_next] = pass;
        m_next = (m_next + 1) % kKept;
        m_count = std::max(m_count, m_next == 0 ? kKept : m_next);
        return true;
    }

    // The walk's last pass, whose x is at most `end` and (by the walk's
    // slope there) more than `end` - 8.
    const Pass& Last(std::int64_t end) {
        if (!m_haveLast) {
            std::int64_t from = std::max<std::int64_t>(0, end - 8);
            while (!At(from, m_last)) from /= 2;
            while (m_last.Step()) {}
            m_haveLast = true;
        }
        return m_last;
    }

private:
    static constexpr int kKept = 16;
    std::int64_t m_r;
    Pass m_kept[kKept]{};
    int m_count = 0, m_next = 1;
    Pass m_last{};
    bool m_haveLast = false;
};

// The last pass, from `first` (whose point is inside) up to x = `to`, at
// which the point is inside. The passes where it is form one stretch, and
// `to` lies at most a few passes past its end (PairsWithYIn's margins, or
// the walk's end), so a walk from a few passes before `to` finds it; a
// bisection by the closed form covers any other case.
Pass LastInside(const PointAt& point, WalkPasses& passes, const Pass& first, std::int64_t to,
                std::int64_t end) {
    const Pass& final = passes.Last(end);
    if (to >= final.x) {
        if (point.Inside(final)) return final;
        to = final.x - 1;
    }
    constexpr std::int64_t kBack = 8;
    Pass lo = first;  // inside
    std::int64_t hi = to;  // the last one is at most here
    Pass probe{};
    if (hi - lo.x > kBack && passes.At(hi - kBack, probe) && point.Inside(probe)) {
        lo = probe;
    } else if (hi - lo.x > kBack) {
        hi = hi - kBack - 1;
        while (hi - lo.x > kBack) {
            const std::int64_t mid = lo.x + (hi - lo.x + 1) / 2;
            if (passes.At(mid, probe) && point.Inside(probe))
                lo = probe;
            else
                hi = mid - 1;
        }
    }
    Pass pass = lo;
    for (;;) {
        Pass next = pass;
        if (next.x >= hi || !next.Step() || !point.Inside(next)) return pass;
        pass = next;
    }
}

// Small circles are walked whole: it is cheap, and it is the walk itself.
constexpr std::int64_t kWholeWalkRadius = 64;

}  // namespace

std::int64_t CirclePlan::Points() const {
    std::int64_t points = 0;
    for (int i = 0; i < count; ++i) points += std::int64_t{runs[i].lastX} - runs[i].from.x + 1;
    return points;
}

CirclePlan PlanCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                      std::int32_t rows) {
    CirclePlan plan;
    const std::int64_t R = r, ar = std::llabs(R);
    // A circle whose bounding square misses the matrix lights nothing.
    if (std::int64_t{cx} + ar < 0 || std::int64_t{cx} - ar >= cols || std::int64_t{cy} + ar < 0 ||
        std::int64_t{cy} - ar >= rows)
        return plan;
    if (R <= kWholeWalkRadius) {
        plan.whole = true;
        return plan;
    }
    // The walk ends where x meets y, near R / sqrt(2); its last pair lies
    // within a step of that.
    const auto end = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(R) * R / 2)) + 4;
    WalkPasses passes(R);
    for (int k = 0; k < 8; ++k) {
        const PointAt point{kCirclePoints[k], cx, cy, cols, rows};
        const Span run = RelevantRun(point.kind, cx, cy, R, cols, rows);
        if (run.from > run.to || run.from > end) continue;
        Pass first{};
        if (!passes.At(run.from, first)) continue;
        // A few passes from the run's estimated start to the first inside.
        while (!point.Inside(first))
            if (first.x >= run.to || !first.Step()) break;
        if (!point.Inside(first)) continue;
        const Pass last = LastInside(point, passes, first, run.to, end);
        // Inside the matrix every coordinate, and so every x and y, fits 32 bits.
        plan.runs[plan.count++] = {k,
                                   {static_cast<std::int32_t>(first.x), static_cast<std::int32_t>(first.y), first.d},
                                   static_cast<std::int32_t>(last.x),
                                   static_cast<std::int32_t>(point.Col(first)),
                                   static_cast<std::int32_t>(point.Row(first)),
                                   static_cast<std::int32_t>(point.Col(last)),
                                   static_cast<std::int32_t>(point.Row(last))};
    }
    return plan;
}

void WalkCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                std::int32_t rows, const PlotFn& plot) {
    const CirclePlan plan = PlanCircle(cx, cy, r, cols, rows);
    if (plan.whole)
        WalkCircleFully(cx, cy, r, [&](std::int64_t x, std::int64_t y) { PlotIfInside(x, y, cols, rows, plot); });
    else
        WalkCircleRunsTogether(plan, cx, cy, [&plot](std::int32_t x, std::int32_t y) { plot(x, y); });
}

}  // namespace lcdsim
