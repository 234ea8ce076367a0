// Cell operations at the largest matrix the dialog offers (1024 rows of
// 1280 cells), with and without a native window to gather repaints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

constexpr std::int32_t kRows = 1024;
constexpr std::int32_t kCols = 1280;

struct Panel {
    explicit Panel(bool withWindow) {
        lcd.SetMatrix(kRows, kCols, 1);
        if (withWindow) backend.CreateTopLevel(lcd, {0, 0, kCols + 1, kRows + 1});
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
};

void BM_SetClearDot(benchmark::State& state) {
    Panel panel(state.range(0) != 0);
    std::int64_t i = 0;
    for (auto _ : state) {
        const auto x = static_cast<std::int32_t>(i * 7919LL % kCols);
        const auto y = static_cast<std::int32_t>(i * 104729LL % kRows);
        panel.lcd.SetDot(x, y);
        panel.lcd.ClearDot(x, y);
        ++i;
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SetClearDot)->Arg(0)->Arg(1);

void BM_ToggleDot(benchmark::State& state) {
    Panel panel(true);
    std::int64_t i = 0;
    for (auto _ : state) {
        panel.lcd.ToggleDot(static_cast<std::int32_t>(i * 7919LL % kCols),
                            static_cast<std::int32_t>(i * 104729LL % kRows));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToggleDot);

// Shapes drawn onto dark cells: a round-robin of panels, each taking the
// shape once a round; between rounds, untimed, they are cleared and their
// gathered repaint area is taken away as a paint would take it. A shape
// that lights nothing needs no clearing (which costs far more than such a
// shape).
class DarkPanels {
public:
    explicit DarkPanels(bool withWindow) {
        for (auto& panel : m_panels) panel = std::make_unique<Panel>(withWindow);
    }
    void NeverClear() { m_clear = false; }
    LcdWnd& Next(benchmark::State* state) {
        if (m_next == m_panels.size()) {
            m_next = 0;
            if (!m_clear) return m_panels[m_next++]->lcd;
            if (state != nullptr) state->PauseTiming();
            for (auto& panel : m_panels) {
                panel->lcd.ClearAll();
                if (panel->lcd.HasNativeWindow()) plat::PaintContext validate(&panel->lcd);
            }
            if (state != nullptr) state->ResumeTiming();
        }
        return m_panels[m_next++]->lcd;
    }

private:
    std::array<std::unique_ptr<Panel>, 8> m_panels;
    std::size_t m_next = 0;
    bool m_clear = true;
};

bool AnyLit(const LcdWnd& lcd) {
    for (std::int32_t y = 0; y < lcd.Rows(); ++y)
        for (std::int32_t x = 0; x < lcd.Cols(); ++x)
            if (lcd.CellAt(x, y) != 0) return true;
    return false;
}

void FullDiagonal(LcdWnd& lcd) { lcd.DrawLine(0, 0, kCols - 1, kRows - 1); }

// Seconds for one full diagonal on dark cells, with or without a window,
// the best of a few rounds: what the `diagonals` counters divide by, in
// the same run.
double DiagonalSeconds(bool withWindow) {
    static double seconds[2] = {0, 0};
    double& cached = seconds[withWindow ? 1 : 0];
    if (cached == 0) cached = [withWindow] {
        DarkPanels panels(withWindow);
        double best = 1.0;
        for (int round = 0; round < 20; ++round) {
            panels.Next(nullptr);  // a fresh round of dark panels
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 7; ++i) FullDiagonal(panels.Next(nullptr));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count() / 7);
        }
        return best;
    }();
    return cached;
}

using Draw = void (*)(LcdWnd&);

// One shape on dark cells; `diagonals` is its time over a full diagonal's,
// both with a window or both without.
void RunShape(benchmark::State& state, Draw draw, bool withWindow) {
    DarkPanels panels(withWindow);
    {
        Panel probe(false);
        draw(probe.lcd);
        if (!AnyLit(probe.lcd)) panels.NeverClear();
    }
    for (auto _ : state) draw(panels.Next(&state));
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
    {"line/long_axis_stuck_near_2^30", [](LcdWnd& l) { l.DrawLine(1073741824, -32, INT32_MIN, 3189); }},
    {"line/arriving_after_2^24_steps", [](LcdWnd& l) { l.DrawLine(16777215, 0, INT32_MIN, 0); }},
    {"line/short_axis_crossing_slowly", [](LcdWnd& l) { l.DrawLine(16777215, -3, INT32_MIN, 400); }},
    {"line/many_binades_then_a_row", [](LcdWnd& l) { l.DrawLine(16777185, -74, -1049576, 693); }},
    {"line/short_axis_from_2^23", [](LcdWnd& l) { l.DrawLine(-313, -8388591, 1236, 16777218); }},
    {"line/corner_to_corner_of_32_bits", [](LcdWnd& l) { l.DrawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 5); }},
    {"circle/r30", [](LcdWnd& l) { l.DrawCircle(kCols / 2, kRows / 2, 30); }},
    {"circle/largest_inside", [](LcdWnd& l) { l.DrawCircle(kCols / 2, kRows / 2, kRows / 2 - 1); }},
    {"circle/r529_over_the_edges", [](LcdWnd& l) { l.DrawCircle(568, 543, 529); }},
    {"circle/r512_cut_by_one_row", [](LcdWnd& l) { l.DrawCircle(kCols / 2, kRows / 2, kRows / 2); }},
    {"circle/r1050_halves_cut", [](LcdWnd& l) { l.DrawCircle(1120, 1056, 1050); }},
    {"circle/r65_at_the_corner", [](LcdWnd& l) { l.DrawCircle(0, 0, 65); }},
    {"circle/r2^31-1_around_the_origin", [](LcdWnd& l) { l.DrawCircle(0, 0, INT32_MAX); }},
    {"circle/r2^31-1_arc_through_the_matrix",
     [](LcdWnd& l) { l.DrawCircle(240333723, -2006608285, 2020950111); }},
    {"circle/r2^30_centred", [](LcdWnd& l) { l.DrawCircle(kCols / 2, kRows / 2, 1 << 30); }},
};

[[maybe_unused]] const bool kRegistered = [] {
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("BM_Shape/") + shape.name).c_str(),
                                     [draw = shape.draw](benchmark::State& s) { RunShape(s, draw, false); });
    }
    // With a window every newly lit cell also asks for its square.
    benchmark::RegisterBenchmark("BM_Shape/line/full_diagonal/window",
                                 [](benchmark::State& s) { RunShape(s, FullDiagonal, true); });
    for (const Shape& shape : kShapes) {
        if (std::string(shape.name).rfind("circle/", 0) != 0) continue;
        benchmark::RegisterBenchmark((std::string("BM_Shape/") + shape.name + "/window").c_str(),
                                     [draw = shape.draw](benchmark::State& s) { RunShape(s, draw, true); });
    }
    return true;
}();

void BM_ClearAll(benchmark::State& state) {
    Panel panel(true);
    for (auto _ : state) panel.lcd.ClearAll();
    state.SetBytesProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ClearAll);

}  // namespace
