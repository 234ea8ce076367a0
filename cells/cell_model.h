// The cell model: the matrix of a monochrome dot-matrix LCD, each cell dark
// or lit, with the operations every drawing goes through (dots, lines,
// circles, text) and the pitch its cells are shown at. No window, no
// platform: the panel window (lcd_wnd/) shows a model, the renderer and
// liblcdsim draw on one, a controller emulation writes one.
//
// Cell (x, y) is column x, row y. A coordinate outside the matrix is
// dropped, cell by cell: that is the only clipping. A watcher, when one is
// attached, is told the cells each change may have touched; without one the
// model keeps no account of them and draws at full speed.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>

#include "lcd_util/cells.h"

namespace lcdsim {

struct LinePlan;

inline constexpr std::int32_t kDefaultRows = 128;
inline constexpr std::int32_t kDefaultCols = 256;
inline constexpr std::int32_t kDefaultDotSize = 2;

// Cells [left, right) by [top, bottom), all inside the matrix when a model
// reports them.
struct CellArea {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CellArea&) const = default;
};

// Told what a model's changes touched, in the order they were made.
class CellWatcher {
public:
    // Whether the areas are wanted now; a walk asked while they are not
    // gathers none, and no area is reported.
    virtual bool Watching() const = 0;
    // The cells of `area` may have changed; every cell that changed lies in
    // one of the areas reported for its operation.
    virtual void CellsChanged(const CellArea& area) = 0;
    // Every cell may have changed (ClearAll).
    virtual void AllChanged() = 0;

protected:
    ~CellWatcher() = default;
};

class CellModel {
public:
    // The default matrix: 128 rows of 256 dark cells at pitch 2.
    CellModel();
    ~CellModel();
    // A copy holds the same cells at the same pitch, and no watcher.
    CellModel(const CellModel& other);
    CellModel& operator=(const CellModel& other);

    // Replaces the matrix by an all-dark one; reports nothing. Counts below
    // 0, a pitch below 1, a matrix whose pixels would not fit 32-bit
    // coordinates, or a failed allocation leave an empty 0 by 0 matrix.
    void SetMatrix(std::int32_t rows, std::int32_t cols, std::int32_t dotSize);
    // Releases the matrix; the counts and the pitch stay. Every operation
    // does nothing until the next SetMatrix.
    void FreeMatrix();

    // The dot operations are inline: the glyph plotters and the imports
    // call them once a cell. A cell that changes is reported alone.
    void SetDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y) || m_cells[y][x] == 1) return;
        m_cells[y][x] = 1;
        if (m_watcher != nullptr) ReportCell(x, y);
    }
    void ClearDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y) || m_cells[y][x] == 0) return;
        m_cells[y][x] = 0;
        if (m_watcher != nullptr) ReportCell(x, y);
    }
    void ToggleDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y)) return;
        m_cells[y][x] = m_cells[y][x] == 0 ? 1 : 0;
        if (m_watcher != nullptr) ReportCell(x, y);
    }
    // Darkens every cell and reports them all, lit or not.
    void ClearAll();
    // Copies a block of cells (each 0 or 1) in: row y + j, from column x,
    // takes the `w` cells at source[j], for j below `h`; what falls outside
    // the matrix is dropped. One report for the rows that changed. A display
    // controller lights its glass through this.
    void SetCellBlock(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const Cell* const* source);

    // Lights the cells from (x1, y1) up to, not including, (x2, y2).
    void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r);

    // Text: the top-left cell of the glyph box is (x, y); each glyph writes
    // its whole box, lit and dark cells alike.
    void DrawHangulChar(std::int32_t x, std::int32_t y, std::uint16_t code);
    void DrawAsciiChar(std::int32_t x, std::int32_t y, unsigned code);
    // A zero-terminated CP949 string on one 16-row line, never wrapped.
    void DrawString(std::int32_t x, std::int32_t y, const char* text);

    std::int32_t Rows() const { return m_rows; }
    std::int32_t Cols() const { return m_cols; }
    std::int32_t DotSize() const { return m_dotSize; }
    bool HasMatrix() const { return m_cells != nullptr; }
    // The cell's value, 0 for a cell outside the matrix.
    Cell CellAt(std::int32_t x, std::int32_t y) const {
        return m_cells != nullptr && Inside(x, y) ? m_cells[y][x] : 0;
    }
    // Row y's Cols() cells; y must be inside the matrix and the matrix held.
    const Cell* Row(std::int32_t y) const { return m_cells[y]; }
    // The rows, for painters that walk them; null while no matrix is held.
    const Cell* const* RowPointers() const { return m_cells; }

    // Whether (x, y) is a cell of the matrix. Compared unsigned, one test an
    // axis: a negative coordinate wraps above every count (counts are never
    // negative).
    bool Inside(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(m_cols) &&
               static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(m_rows);
    }

    // The watcher told of every change from now on; null for none. The
    // watcher must outlive its time here.
    void Watch(CellWatcher* watcher) { m_watcher = watcher; }

    // A walk of at most this many areas for a line or a circle, whatever
    // its length: few enough that a window's update area need not merge them.
    static constexpr std::int64_t kAreasAWalk = 8;

private:
    bool Watched() const { return m_watcher != nullptr && m_watcher->Watching(); }
    void ReportCell(std::int32_t x, std::int32_t y) { m_watcher->CellsChanged({x, y, x + 1, y + 1}); }
    void CopyCells(const CellModel& other);

    // DrawLine's planned steps while watched, out of the way of the
    // unwatched walk.
    [[gnu::noinline]] void DrawLineStepsWatched(const LinePlan& plan);
    // DrawCircle for a circle not inside the matrix, and for one inside it
    // while watched.
    [[gnu::noinline]] void DrawCircleCut(std::int32_t cx, std::int32_t cy, std::int32_t r, bool watched);
    [[gnu::noinline]] void DrawCircleInsideWatched(std::int32_t cx, std::int32_t cy, std::int32_t r);
    // The inclusive bounds of cells a walk lit; empty while minX > maxX.
    struct WalkBox {
        std::int32_t minX = INT32_MAX, maxX = INT32_MIN;
        std::int32_t minY = INT32_MAX, maxY = INT32_MIN;
        void Add(std::int32_t x, std::int32_t y) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    };
    // One report for the box's cells, none for an empty box. Taken by
    // value: a lighter's boxes never have their address taken, so a cell
    // store is not taken to change them and they can stay in registers.
    void Report(WalkBox box);

    // The lighters below store without a bounds test: their callers know
    // every cell lies inside the matrix. Debug and sanitizer builds check
    // that; other builds keep nothing for it.
    struct LighterBounds {
#ifdef NDEBUG
        explicit LighterBounds(const CellModel&) {}
        void Check(std::int32_t, std::int32_t) const {}
#else
        explicit LighterBounds(const CellModel& model) : m_model(&model) {}
        void Check(std::int32_t x, std::int32_t y) const { assert(m_model->Inside(x, y)); }
        const CellModel* m_model;
#endif
    };

    // SetDot for cells the caller knows lie inside the matrix (the walks'
    // planned stretches), unwatched: the cell is lit, nothing else.
    class InsideLighter {
    public:
        explicit InsideLighter(const CellModel& model) : m_cells(model.m_cells), m_bounds(model) {}
        void operator()(std::int32_t x, std::int32_t y) const {
            m_bounds.Check(x, y);
            m_cells[y][x] = 1;
        }

    private:
        Cell* const* m_cells;
        [[no_unique_address]] LighterBounds m_bounds;
    };
    // The same, telling whether the cell was dark: watched, the walk
    // gathers the areas from that.
    class MarkingLighter {
    public:
        explicit MarkingLighter(const CellModel& model) : m_cells(model.m_cells), m_bounds(model) {}
        bool operator()(std::int32_t x, std::int32_t y) const {
            m_bounds.Check(x, y);
            Cell& cell = m_cells[y][x];
            const bool dark = cell != 1;
            cell = 1;
            return dark;
        }

    private:
        Cell* const* m_cells;
        [[no_unique_address]] LighterBounds m_bounds;
    };
    // The same for a line's planned steps: its cells move one way along each
    // axis, so those of a stretch of steps lie in the box of the stretch's
    // first and last cells. A stretch with any cell newly lit is reported as
    // that box, one each `stepsAReport` steps; the per-cell cost is a test
    // without a branch.
    class LineLighter {
    public:
        LineLighter(CellModel& model, std::int64_t stepsAReport)
            : m_model(&model), m_cells(model.m_cells), m_bounds(model), m_stepsAReport(stepsAReport),
              m_left(stepsAReport) {}
        LineLighter(const LineLighter&) = delete;
        LineLighter& operator=(const LineLighter&) = delete;
        ~LineLighter() {
            if (m_changed) m_model->Report(Stretch());
        }
        void operator()(std::int32_t x, std::int32_t y) {
            m_bounds.Check(x, y);
            Cell& cell = m_cells[y][x];
            m_changed |= cell != 1;
            cell = 1;
            if (m_left == m_stepsAReport) m_firstX = x, m_firstY = y;
            m_lastX = x, m_lastY = y;
            if (--m_left > 0) return;
            if (m_changed) m_model->Report(Stretch());
            m_changed = false;
            m_left = m_stepsAReport;
        }

    private:
        WalkBox Stretch() const {
            return {std::min(m_firstX, m_lastX), std::max(m_firstX, m_lastX), std::min(m_firstY, m_lastY),
                    std::max(m_firstY, m_lastY)};
        }
        CellModel* m_model;
        Cell* const* m_cells;
        [[no_unique_address]] LighterBounds m_bounds;
        std::int64_t m_stepsAReport;
        std::int64_t m_left;
        bool m_changed = false;
        std::int32_t m_firstX = 0, m_firstY = 0, m_lastX = 0, m_lastY = 0;
    };
    // The cells (or steps) a report for a walk of at most `cells`: at most
    // kAreasAWalk reports, at least a few dozen cells each.
    static std::int64_t WalkCellsAReport(std::int64_t cells);
    // The same for a circle walked inside the matrix: if any cell is newly
    // lit, one report of the circle's bounding square, which holds every
    // cell of the walk; the per-cell cost is a test without a branch.
    class SquareLighter {
    public:
        SquareLighter(CellModel& model, WalkBox square)
            : m_model(&model), m_cells(model.m_cells), m_bounds(model), m_square(square) {}
        SquareLighter(const SquareLighter&) = delete;
        SquareLighter& operator=(const SquareLighter&) = delete;
        ~SquareLighter() {
            if (m_changed) m_model->Report(m_square);
        }
        void operator()(std::int32_t x, std::int32_t y) {
            m_bounds.Check(x, y);
            Cell& cell = m_cells[y][x];
            m_changed |= cell != 1;
            cell = 1;
        }

    private:
        CellModel* m_model;
        Cell* const* m_cells;
        [[no_unique_address]] LighterBounds m_bounds;
        WalkBox m_square;
        bool m_changed = false;
    };

    // The box of cells a text operation changed: columns [left, right),
    // rows [top, bottom), all inside the matrix; empty while right is 0.
    struct ChangedCells {
        std::int64_t left = 0, top = 0, right = 0, bottom = 0;
        bool Empty() const { return right == 0; }
        void Add(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b);
    };
    // One report for the changed cells' box, when watched.
    void Report(const ChangedCells& changed);
    void PlotGlyph(std::int64_t x, std::int64_t y, const std::uint8_t* glyph, int width, ChangedCells& changed);
    void PlotHangul(std::int64_t x, std::int32_t y, std::uint16_t code, ChangedCells& changed);
    void PlotAscii(std::int64_t x, std::int32_t y, unsigned code, ChangedCells& changed);

protected:
    // The members the panel window has always held, in its order, right
    // after its window base.
    std::int32_t m_rows = 0;
    std::int32_t m_cols = 0;
    std::int32_t m_dotSize = 1;
    Cell** m_cells = nullptr;

private:
    CellWatcher* m_watcher = nullptr;
};

}  // namespace lcdsim
