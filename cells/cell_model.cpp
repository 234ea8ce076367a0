#include "cells/cell_model.h"

#include <cstring>
#include <limits>

#include "lcd_util/shape_walk.h"

namespace lcdsim {

namespace {

// The grid's right and bottom lines sit at count * pitch and the painted
// picture is one pixel larger, so that must fit a signed 32-bit coordinate.
bool PixelsFit(std::int32_t count, std::int32_t dotSize) {
    return std::int64_t{count} * dotSize + 1 <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

CellModel::CellModel() { SetMatrix(kDefaultRows, kDefaultCols, kDefaultDotSize); }

CellModel::~CellModel() { FreeMatrix(); }

CellModel::CellModel(const CellModel& other) { CopyCells(other); }

CellModel& CellModel::operator=(const CellModel& other) {
    if (this != &other) CopyCells(other);
    return *this;
}

// The watcher stays this model's own; the copy reports nothing of itself.
void CellModel::CopyCells(const CellModel& other) {
    SetMatrix(other.m_rows, other.m_cols, other.m_dotSize);
    if (m_cells == nullptr || other.m_cells == nullptr || m_rows != other.m_rows || m_cols != other.m_cols) {
        if (other.m_cells == nullptr) FreeMatrix();
        return;
    }
    for (std::int32_t y = 0; y < m_rows; ++y) std::memcpy(m_cells[y], other.m_cells[y], static_cast<std::size_t>(m_cols));
}

void CellModel::SetMatrix(std::int32_t rows, std::int32_t cols, std::int32_t dotSize) {
    FreeMatrix();
    const bool sound = rows >= 0 && cols >= 0 && dotSize >= 1 && PixelsFit(rows, dotSize) &&
                       PixelsFit(cols, dotSize);
    m_cells = sound ? AllocCells(rows, cols) : nullptr;
    if (m_cells == nullptr) {
        rows = cols = 0;
        m_cells = AllocCells(0, 0);
    }
    m_rows = rows;
    m_cols = cols;
    m_dotSize = dotSize >= 1 ? dotSize : 1;
}

void CellModel::FreeMatrix() {
    if (m_cells != nullptr) FreeCells(m_cells, m_rows);
    m_cells = nullptr;
}

void CellModel::ClearAll() {
    if (m_cells != nullptr)
        for (std::int32_t y = 0; y < m_rows; ++y)
            std::memset(m_cells[y], 0, static_cast<std::size_t>(m_cols));
    if (m_watcher != nullptr) m_watcher->AllChanged();
}

void CellModel::SetCellBlock(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                             const Cell* const* source) {
    if (m_cells == nullptr || w <= 0 || h <= 0) return;
    const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(std::int64_t{x} + w, m_cols);
    const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(std::int64_t{y} + h, m_rows);
    if (left >= right || top >= bottom) return;
    const auto n = static_cast<std::size_t>(right - left);
    if (!Watched()) {  // nothing to report: the copy alone
        for (std::int64_t row = top; row < bottom; ++row) std::memcpy(m_cells[row] + left, source[row - y] + (left - x), n);
        return;
    }
    WalkBox changed;
    for (std::int64_t row = top; row < bottom; ++row) {
        const Cell* from = source[row - y] + (left - x);
        Cell* to = m_cells[row] + left;
        if (std::memcmp(to, from, n) == 0) continue;
        std::memcpy(to, from, n);
        changed.Add(static_cast<std::int32_t>(left), static_cast<std::int32_t>(row));
        changed.Add(static_cast<std::int32_t>(right - 1), static_cast<std::int32_t>(row));
    }
    Report(changed);
}

void CellModel::Report(WalkBox box) {
    if (box.minX > box.maxX) return;
    ChangedCells changed;
    changed.Add(box.minX, box.minY, std::int64_t{box.maxX} + 1, std::int64_t{box.maxY} + 1);
    Report(changed);
}

std::int64_t CellModel::WalkCellsAReport(std::int64_t cells) {
    return std::max<std::int64_t>(32, (cells + kAreasAWalk - 1) / kAreasAWalk);
}

void CellModel::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    SetDot(x1, y1);
    if (m_cells == nullptr) return;
    const LinePlan plan = PlanLine(x1, y1, x2, y2, m_cols, m_rows);
    // The plan's cells are all inside the matrix: no bounds test per step.
    if (m_watcher != nullptr && m_watcher->Watching())
        DrawLineStepsWatched(plan);
    else
        WalkLineSteps(plan, InsideLighter(*this));
    if (plan.creepSteps > 0) WalkLineCreep(plan, [this](std::int32_t x, std::int32_t y) { SetDot(x, y); });
}

void CellModel::DrawLineStepsWatched(const LinePlan& plan) {
    WalkLineSteps(plan, LineLighter(*this, WalkCellsAReport(plan.steps)));
}

// Every point of a circle inside the matrix is inside: no bounds test per
// point. The unwatched walk stays alone here, as every small circle takes it.
void CellModel::DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    if (m_cells == nullptr) return;
    if (!CircleInside(cx, cy, r, m_cols, m_rows)) {
        DrawCircleCut(cx, cy, r, Watched());
        return;
    }
    if (m_watcher != nullptr && m_watcher->Watching()) {
        DrawCircleInsideWatched(cx, cy, r);
        return;
    }
    WalkCircleInside(cx, cy, r, InsideLighter(*this));
}

void CellModel::DrawCircleInsideWatched(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    const std::int32_t ar = r < 0 ? -r : r;  // CircleInside: -r cannot overflow
    WalkCircleInside(cx, cy, r, SquareLighter(*this, {cx - ar, cx + ar, cy - ar, cy + ar}));
}

// Kept out of DrawCircle, whose walk inside the matrix runs for every small
// circle and is compiled best alone.
void CellModel::DrawCircleCut(std::int32_t cx, std::int32_t cy, std::int32_t r, bool watched) {
    const CirclePlan plan = PlanCircle(cx, cy, r, m_cols, m_rows);
    if (plan.whole) {
        // At most 129 by 129 cells: one box.
        WalkBox box;
        WalkCircle(cx, cy, r, m_cols, m_rows, [&](std::int32_t x, std::int32_t y) {
            if (m_cells[y][x] == 1) return;
            m_cells[y][x] = 1;
            box.Add(x, y);
        });
        if (watched) Report(box);
        return;
    }
    // Every point of a run is inside the matrix: no bounds test per point.
    if (!watched) {
        WalkCircleRunsTogether(plan, cx, cy, InsideLighter(*this));
        return;
    }
    // Watched, each run's cells are gathered as a line's are: they move one
    // way along each axis, so a stretch of them lies in the box of its ends;
    // a report once a few dozen of them, and one for each run's rest.
    const std::int64_t cellsAReport = WalkCellsAReport(plan.Points());
    struct Gathered {
        WalkBox box;
        std::int64_t cells = 0;
    };
    Gathered gathered[8];
    WalkCircleRunsTogether(
        plan, cx, cy, MarkingLighter(*this), cellsAReport,
        [&](unsigned points, const CirclePass<std::int32_t>& first, const CirclePass<std::int32_t>& last) {
            for (int k = 0; k < 8; ++k) {
                if ((points >> k & 1u) == 0) continue;
                Gathered& g = gathered[k];
                std::int32_t col = 0, row = 0;
                CircleCell(k, cx, cy, first, col, row);
                g.box.Add(col, row);
                CircleCell(k, cx, cy, last, col, row);
                g.box.Add(col, row);
                g.cells += std::int64_t{last.x} - first.x + 1;
                if (g.cells < cellsAReport) continue;
                Report(g.box);
                g = {};
            }
        });
    for (const Gathered& g : gathered) Report(g.box);
}

}  // namespace lcdsim
