#include "lcd_wnd/lcd_wnd.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "lcd_wnd/offscreen_dc.h"
#include "lcd_wnd/panel_rows.h"
#include "platform/update_area.h"
#include "lcd_util/shape_walk.h"

namespace lcdsim {

namespace {
// A yellow-green STN module: dark dots on a pale green-grey glass, so that
// lit cells stand apart from both the glass and the mid-grey grid.
constexpr plat::Colour kDotColour = plat::Rgb(0x16, 0x20, 0x12);
constexpr plat::Colour kBackgroundColour = plat::Rgb(0xB8, 0xC8, 0x90);

// The colour of a pen or brush; 0 for a wrapper that holds nothing.
plat::Colour ColourOf(const plat::DrawObject& object) {
    return object.HasObject() ? object.GetHandle()->colour : 0;
}

// The grid's right and bottom lines sit at count * pitch and the painted
// picture is one pixel larger, so that must fit a signed 32-bit coordinate.
bool PixelsFit(std::int32_t count, std::int32_t dotSize) {
    return std::int64_t{count} * dotSize + 1 <= std::numeric_limits<std::int32_t>::max();
}

struct CellSpan {
    std::int32_t first = 0;
    std::int32_t last = 0;  // one past the last
};

// The cells along one axis whose squares (cell i covers [i * pitch,
// i * pitch + pitch)) meet the pixels [lo, hi), limited to [0, count).
CellSpan CellsMeeting(std::int32_t lo, std::int32_t hi, std::int32_t pitch, std::int32_t count) {
    if (hi <= lo || hi <= 0) return {};
    const std::int64_t first = lo <= 0 ? 0 : lo / pitch;
    const std::int64_t last = std::min<std::int64_t>(count, (std::int64_t{hi} + pitch - 1) / pitch);
    if (first >= last) return {};
    return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
}
}  // namespace

PLAT_BEGIN_MESSAGE_TABLE(LcdWnd, plat::Window)
    plat::OnPaintEntry<&LcdWnd::OnPaint>(),
    plat::OnEraseBackgroundEntry<&LcdWnd::OnEraseBkgnd>(),
    plat::OnLButtonDownEntry<&LcdWnd::OnLButtonDown>(),
    plat::OnLButtonUpEntry<&LcdWnd::OnLButtonUp>(),
    plat::OnRButtonDownEntry<&LcdWnd::OnRButtonDown>(),
    plat::OnRButtonUpEntry<&LcdWnd::OnRButtonUp>(),
    plat::OnMouseMoveEntry<&LcdWnd::OnMouseMove>(),
PLAT_END_MESSAGE_TABLE()

LcdWnd::LcdWnd() {
    m_cells = nullptr;
    SetMatrix(kDefaultRows, kDefaultCols, kDefaultDotSize);
    SetGridColor(kGridColour);
    SetDotColor(kDotColour);
    SetBackColor(kBackgroundColour);
}

LcdWnd::~LcdWnd() {
    FreeMatrix();
    m_gridPen.DeleteObject();
    m_dotBrush.DeleteObject();
}

bool LcdWnd::CreatePanel(const plat::Rect& rect, plat::Window* parent, int id) {
    return CreateChild(kPanelStyle, rect, parent, id);
}

void LcdWnd::SetMatrix(std::int32_t rows, std::int32_t cols, std::int32_t dotSize) {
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

void LcdWnd::FreeMatrix() {
    if (m_cells != nullptr) FreeCells(m_cells, m_rows);
    m_cells = nullptr;
}

Cell LcdWnd::CellAt(std::int32_t x, std::int32_t y) const {
    return m_cells != nullptr && Inside(x, y) ? m_cells[y][x] : 0;
}

void LcdWnd::RequestCellRepaint(std::int32_t x, std::int32_t y) {
    const std::int32_t p = m_dotSize;
    const plat::Rect square{x * p, y * p, x * p + p, y * p + p};
    InvalidateRect(&square, true);
}

void LcdWnd::ClearAll() {
    if (m_cells != nullptr)
        for (std::int32_t y = 0; y < m_rows; ++y)
            std::memset(m_cells[y], 0, static_cast<std::size_t>(m_cols));
    Invalidate(true);
}

void LcdWnd::SetCellBlock(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const Cell* const* source) {
    if (m_cells == nullptr || w <= 0 || h <= 0) return;
    const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(std::int64_t{x} + w, m_cols);
    const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(std::int64_t{y} + h, m_rows);
    if (left >= right || top >= bottom) return;
    const auto n = static_cast<std::size_t>(right - left);
    if (!HasNativeWindow()) {  // no repaint to ask for: the copy alone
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
    RequestRepaint(changed);
}

void LcdWnd::RequestRepaint(WalkBox box) {
    if (box.minX > box.maxX) return;
    ChangedCells changed;
    changed.Add(box.minX, box.minY, std::int64_t{box.maxX} + 1, std::int64_t{box.maxY} + 1);
    RequestRepaint(changed);
}

std::int64_t LcdWnd::WalkCellsARequest(std::int64_t cells) {
    constexpr auto kRequests = static_cast<std::int64_t>(plat::UpdateArea::kMaxRects);
    return std::max<std::int64_t>(32, (cells + kRequests - 1) / kRequests);
}

void LcdWnd::DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    SetDot(x1, y1);
    if (m_cells == nullptr) return;
    const LinePlan plan = PlanLine(x1, y1, x2, y2, m_cols, m_rows);
    // The plan's cells are all inside the matrix: no bounds test per step.
    if (HasNativeWindow()) {
        WalkLineSteps(plan, LineLighter(*this, WalkCellsARequest(plan.steps)));
    } else {
        WalkLineSteps(plan, InsideLighter(*this));
    }
    if (plan.creepSteps > 0) WalkLineCreep(plan, [this](std::int32_t x, std::int32_t y) { SetDot(x, y); });
}

void LcdWnd::DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) {
    if (m_cells == nullptr) return;
    const bool windowed = HasNativeWindow();
    if (CircleInside(cx, cy, r, m_cols, m_rows)) {
        // Every point is inside: no bounds test per point.
        if (windowed) {
            const std::int32_t ar = r < 0 ? -r : r;  // CircleInside: -r cannot overflow
            WalkCircleInside(cx, cy, r, SquareLighter(*this, {cx - ar, cx + ar, cy - ar, cy + ar}));
        } else {
            WalkCircleInside(cx, cy, r, InsideLighter(*this));
        }
        return;
    }
    DrawCircleCut(cx, cy, r, windowed);
}

// Kept out of DrawCircle, whose walk inside the matrix runs for every small
// circle and is compiled best alone.
void LcdWnd::DrawCircleCut(std::int32_t cx, std::int32_t cy, std::int32_t r, bool windowed) {
    const CirclePlan plan = PlanCircle(cx, cy, r, m_cols, m_rows);
    if (plan.whole) {
        // At most 129 by 129 cells: one box.
        WalkBox box;
        WalkCircle(cx, cy, r, m_cols, m_rows, [&](std::int32_t x, std::int32_t y) {
            if (m_cells[y][x] == 1) return;
            m_cells[y][x] = 1;
            box.Add(x, y);
        });
        if (windowed) RequestRepaint(box);
        return;
    }
    // Every point of a run is inside the matrix: no bounds test per point.
    if (!windowed) {
        WalkCircleRunsTogether(plan, cx, cy, InsideLighter(*this));
        return;
    }
    // With a window each run's cells are gathered as a line's are: they move
    // one way along each axis, so a stretch of them lies in the box of its
    // ends; a request once a few dozen of them, and one for each run's rest.
    const std::int64_t cellsARequest = WalkCellsARequest(plan.Points());
    struct Gathered {
        WalkBox box;
        std::int64_t cells = 0;
    };
    Gathered gathered[8];
    WalkCircleRunsTogether(
        plan, cx, cy, MarkingLighter(*this), cellsARequest,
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
                if (g.cells < cellsARequest) continue;
                RequestRepaint(g.box);
                g = {};
            }
        });
    for (const Gathered& g : gathered) RequestRepaint(g.box);
}

void LcdWnd::SetGridColor(plat::Colour colour) {
    m_gridPen.DeleteObject();
    m_gridPen.CreatePen(plat::kPenSolid, 0, colour);
}

void LcdWnd::SetDotColor(plat::Colour colour) {
    m_dotBrush.DeleteObject();
    m_dotBrush.CreateSolidBrush(colour);
}

void LcdWnd::SetBackColor(plat::Colour colour) {
    m_backBrush.DeleteObject();
    m_backBrush.CreateSolidBrush(colour);
    SetBackgroundColour(colour);
}

plat::Colour LcdWnd::GridColor() const { return ColourOf(m_gridPen); }
plat::Colour LcdWnd::DotColor() const { return ColourOf(m_dotBrush); }
plat::Colour LcdWnd::BackColor() const { return ColourOf(m_backBrush); }

bool LcdWnd::OnEraseBkgnd(plat::DrawContext*) { return true; }

// Only the gathered area reaches the screen, so only that much is composed.
void LcdWnd::OnPaint() {
    plat::PaintContext dc(this);
    const plat::Rect client = GetClientRect();
    // The window's pixels are shown only once the paint ends, so they are
    // off-screen already; the row painter, which sets every pixel it may
    // change, writes them directly. Otherwise an off-screen surface over
    // what the paint can change takes the picture.
    if (PaintPanelByRows(&dc, client)) return;
    const plat::Rect box = dc.GetClipBox();
    OffscreenDC surface(&dc, plat::Intersect(client, box));
    surface.IntersectClipRect(box);
    PaintPanel(surface.Surface(), client);
}

void LcdWnd::PaintPanel(plat::DrawContext* surface, const plat::Rect& client) {
    if (!PaintPanelByRows(surface, client)) PaintPanelPlain(surface, client);
}

bool LcdWnd::PaintPanelByRows(plat::DrawContext* surface, const plat::Rect& client) {
    plat::PixelBuffer* pixels = surface->Pixels();
    const bool rowsApply = pixels != nullptr && m_cells != nullptr && m_gridPen.HasObject() &&
                           m_dotBrush.HasObject() && m_backBrush.HasObject() &&
                           client.Contains(surface->GetClipBox());
    if (!rowsApply) return false;
    const plat::Point origin = surface->GetWindowOrigin();
    const plat::Rect bounds = pixels->Bounds();
    const std::vector<plat::Rect> parts = surface->DrawableParts(client);
    for (const plat::Rect& part : parts) {
        // Parts come from the pixels' bounds; a saturated origin would not map back.
        const plat::Rect device{part.left - origin.x, part.top - origin.y, part.right - origin.x,
                                part.bottom - origin.y};
        if (std::int64_t{part.left} - origin.x != device.left || !bounds.Contains(device)) return false;
    }
    const PanelRows panel{m_cells, m_rows, m_cols, m_dotSize, BackColor(), GridColor(), DotColor()};
    for (const plat::Rect& part : parts) PaintPanelRows(panel, *pixels, origin, part);
    return true;
}

void LcdWnd::PaintPanelPlain(plat::DrawContext* surface, const plat::Rect& client) {
    surface->FillRect(client, &m_backBrush);
    plat::Pen* previous = surface->SelectObject(&m_gridPen);
    DrawGrid(surface);
    // Cells whose squares the surface cannot show would paint nothing; only
    // the rest are visited, so a large matrix costs what its visible part does.
    const plat::Rect box = surface->GetClipBox();
    const CellSpan rows = CellsMeeting(box.top, box.bottom, m_dotSize, m_rows);
    const CellSpan cols = CellsMeeting(box.left, box.right, m_dotSize, m_cols);
    for (std::int32_t y = rows.first; m_cells != nullptr && y < rows.last; ++y)
        for (std::int32_t x = cols.first; x < cols.last; ++x)
            if (m_cells[y][x] == 1) DrawDot(surface, x, y);
    if (previous != nullptr) surface->SelectObject(previous);
}

void LcdWnd::DrawGrid(plat::DrawContext* surface) {
    const std::int32_t p = m_dotSize;
    const std::int32_t w = m_cols * p;
    const std::int32_t h = m_rows * p;
    for (std::int32_t i = 0; i <= m_rows; ++i) {
        surface->MoveTo(0, i * p);
        surface->LineTo(w, i * p);
    }
    for (std::int32_t j = 0; j <= m_cols; ++j) {
        surface->MoveTo(j * p, 0);
        surface->LineTo(j * p, h);
    }
}

void LcdWnd::DrawDot(plat::DrawContext* surface, std::int32_t x, std::int32_t y) {
    const std::int32_t p = m_dotSize;
    surface->FillRect({x * p, y * p, x * p + p, y * p + p}, &m_dotBrush);
}

}  // namespace lcdsim
