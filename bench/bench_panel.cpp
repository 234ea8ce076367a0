// Cell operations at the largest matrix the dialog offers (1024 rows of
// 1280 cells): on the cell model alone, and on the panel window with a
// native window to gather repaints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;

// The cell model alone, or the panel window over it with a native window
// to gather repaints.
struct Panel {
    explicit Panel(bool withWindow) {
        if (withWindow) lcd = std::make_unique<LcdWnd>();
        cells().SetMatrix(kRows, kCols, 1);
        if (lcd) backend.CreateTopLevel(*lcd, {0, 0, kCols + 1, kRows + 1});
    }
    CellModel& cells() { return lcd ? *lcd : model; }
    // The gathered repaint area taken away, as a paint would take it.
    void Validate() {
        if (lcd) plat::PaintContext validate(lcd.get());
    }
    plat::HeadlessBackend backend;
    std::unique_ptr<LcdWnd> lcd;
    CellModel model;
};

std::int32_t XAt(std::int64_t i) { return static_cast<std::int32_t>(i * 7919LL % kCols); }
std::int32_t YAt(std::int64_t i) { return static_cast<std::int32_t>(i * 104729LL % kRows); }

// A set and a clear of scattered cells, each of which changes its cell: the
// clear takes the cell set kLag iterations before, far more cells back than
// the first-level cache holds lines, so neither finds its cell there by
// the other's doing. The positions repeat only every 5120 iterations.
constexpr std::int64_t kLag = 4096;

void BM_SetClearDot(benchmark::State& state) {
    Panel panel(state.range(0) != 0);
    CellModel& cells = panel.cells();
    for (std::int64_t i = 0; i < kLag; ++i) cells.SetDot(XAt(i), YAt(i));
    panel.Validate();
    std::int64_t i = kLag;
    for (auto _ : state) {
        cells.SetDot(XAt(i), YAt(i));
        cells.ClearDot(XAt(i - kLag), YAt(i - kLag));
        ++i;
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SetClearDot)->Arg(0)->Arg(1);

void BM_ToggleDot(benchmark::State& state) {
    Panel panel(true);
    std::int64_t i = 0;
    for (auto _ : state) {
        panel.cells().ToggleDot(XAt(i), YAt(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToggleDot);

using Clock = std::chrono::steady_clock;
using Draw = void (*)(CellModel&);

// One shape on dark cells, on each of kBatch panels in turn. Between
// batches, untimed, the cells the shape lit are darkened again and, with a
// window, the gathered repaint area is taken away as a paint would take
// it; only the shapes are timed, and a shape's time is its batch's over
// kBatch, so the clock is read twice a batch.
class ShapeRun {
public:
    static constexpr int kBatch = 8;

    ShapeRun(Draw draw, bool withWindow) : m_draw(draw) {
        CellModel probe;
        probe.SetMatrix(kRows, kCols, 1);
        draw(probe);
        for (std::int32_t y = 0; y < kRows; ++y)
            for (std::int32_t x = 0; x < kCols; ++x)
                if (probe.CellAt(x, y) != 0) m_lit.push_back({x, y});
        for (auto& panel : m_panels) panel = std::make_unique<Panel>(withWindow);
    }

    // Seconds for one shape, drawn once on every panel.
    double Batch() {
        for (auto& panel : m_panels) {
            for (const Lit& c : m_lit) panel->cells().ClearDot(c.x, c.y);
            panel->Validate();
        }
        const auto start = Clock::now();
        for (auto& panel : m_panels) m_draw(panel->cells());
        return std::chrono::duration<double>(Clock::now() - start).count() / kBatch;
    }

private:
    struct Lit {
        std::int32_t x, y;
    };
    Draw m_draw;
    std::vector<Lit> m_lit;
    std::array<std::unique_ptr<Panel>, kBatch> m_panels;
};

void FullDiagonal(CellModel& cells) { cells.DrawLine(0, 0, kCols - 1, kRows - 1); }

// Seconds for one full diagonal on dark cells, with or without a window,
// the best of a few batches: what the `diagonals` counters divide by, in
// the same run.
double DiagonalSeconds(bool withWindow) {
    static double seconds[2] = {0, 0};
    double& cached = seconds[withWindow ? 1 : 0];
    if (cached == 0) cached = [withWindow] {
        ShapeRun run(FullDiagonal, withWindow);
        double best = 1.0;
        for (int round = 0; round < 20; ++round) best = std::min(best, run.Batch());
        return best;
    }();
    return cached;
}

// One shape on dark cells; `diagonals` is its time over a full diagonal's,
// both with a window or both without.
void RunShape(benchmark::State& state, Draw draw, bool withWindow) {
    ShapeRun run(draw, withWindow);
    for (auto _ : state) state.SetIterationTime(run.Batch());
    state.counters["diagonals"] = benchmark::Counter(
        DiagonalSeconds(withWindow), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Shape {
    const char* name;
    Draw draw;
};

// The in-matrix references, then the worst arguments found: lines whose
// stepwise walk takes up to 5e7 steps, lines whose planning jumps through
// the most float binades, circles whose points reach the matrix only over
// short runs, the cut circle with the most points inside (a search over
// centres and radii: r = 512 about the centre, cut by the bottom row, 2858
// points, against the diagonal's 1280 cells), and the one with the most
// passes where some of each half of the eight points are out (walked once
// a half).
const Shape kShapes[] = {
    {"line/full_diagonal", FullDiagonal},
    {"line/long_axis_stuck_near_2^30", [](CellModel& l) { l.DrawLine(1073741824, -32, INT32_MIN, 3189); }},
    {"line/arriving_after_2^24_steps", [](CellModel& l) { l.DrawLine(16777215, 0, INT32_MIN, 0); }},
    {"line/short_axis_crossing_slowly", [](CellModel& l) { l.DrawLine(16777215, -3, INT32_MIN, 400); }},
    {"line/many_binades_then_a_row", [](CellModel& l) { l.DrawLine(16777185, -74, -1049576, 693); }},
    {"line/short_axis_from_2^23", [](CellModel& l) { l.DrawLine(-313, -8388591, 1236, 16777218); }},
    {"line/corner_to_corner_of_32_bits", [](CellModel& l) { l.DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 5); }},
    {"circle/r30", [](CellModel& l) { l.DrawCircle(kCols / 2, kRows / 2, 30); }},
    {"circle/largest_inside", [](CellModel& l) { l.DrawCircle(kCols / 2, kRows / 2, kRows / 2 - 1); }},
    {"circle/r529_over_the_edges", [](CellModel& l) { l.DrawCircle(568, 543, 529); }},
    {"circle/r512_cut_by_one_row", [](CellModel& l) { l.DrawCircle(kCols / 2, kRows / 2, kRows / 2); }},
    {"circle/r1050_halves_cut", [](CellModel& l) { l.DrawCircle(1120, 1056, 1050); }},
    {"circle/r65_at_the_corner", [](CellModel& l) { l.DrawCircle(0, 0, 65); }},
    {"circle/r2^31-1_around_the_origin", [](CellModel& l) { l.DrawCircle(0, 0, INT32_MAX); }},
    {"circle/r2^31-1_arc_through_the_matrix",
     [](CellModel& l) { l.DrawCircle(240333723, -2006608285, 2020950111); }},
    {"circle/r2^30_centred", [](CellModel& l) { l.DrawCircle(kCols / 2, kRows / 2, 1 << 30); }},
};

// Each shape's timed work; the untimed darkening between batches costs
// about as much again per cell, kBatch times over.
constexpr double kShapeSeconds = 0.02;

[[maybe_unused]] const bool kRegistered = [] {
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("BM_Shape/") + shape.name).c_str(),
                                     [draw = shape.draw](benchmark::State& s) { RunShape(s, draw, false); })
            ->UseManualTime()
            ->MinTime(kShapeSeconds);
    }
    // With a window every newly lit cell also asks for its square.
    benchmark::RegisterBenchmark("BM_Shape/line/full_diagonal/window",
                                 [](benchmark::State& s) { RunShape(s, FullDiagonal, true); })
        ->UseManualTime()
        ->MinTime(kShapeSeconds);
    for (const Shape& shape : kShapes) {
        if (std::string(shape.name).rfind("circle/", 0) != 0) continue;
        benchmark::RegisterBenchmark((std::string("BM_Shape/") + shape.name + "/window").c_str(),
                                     [draw = shape.draw](benchmark::State& s) { RunShape(s, draw, true); })
            ->UseManualTime()
            ->MinTime(kShapeSeconds);
    }
    return true;
}();

void BM_ClearAll(benchmark::State& state) {
    Panel panel(true);
    for (auto _ : state) panel.cells().ClearAll();
    state.SetBytesProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ClearAll);

}  // namespace
