#include "lcd_wnd/lcd_wnd.h"

#include <algorithm>
#include <vector>

#include "lcd_wnd/offscreen_dc.h"
#include "picture/picture.h"
#include "platform/update_area.h"

namespace lcdsim {

namespace {

// A walk's reports fit the window's update area without merging.
static_assert(CellModel::kAreasAWalk == static_cast<std::int64_t>(plat::UpdateArea::kMaxRects));

// The colour of a pen or brush; 0 for a wrapper that holds nothing.
plat::Colour ColourOf(const plat::DrawObject& object) {
    return object.HasObject() ? object.GetHandle()->colour : 0;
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

// The model has made its default matrix, 128 rows of 256 cells at pitch 2.
LcdWnd::LcdWnd() {
    SetGridColor(kGridColour);
    SetDotColor(kWindowDotColour);
    SetBackColor(kWindowBackColour);
    Watch(&m_repaints);
}

LcdWnd::~LcdWnd() {
    Watch(nullptr);
    FreeMatrix();
    m_gridPen.DeleteObject();
    m_dotBrush.DeleteObject();
}

bool LcdWnd::CreatePanel(const plat::Rect& rect, plat::Window* parent, int id) {
    return CreateChild(kPanelStyle, rect, parent, id);
}

// Areas come from cells inside the matrix, so their squares fit the 32-bit
// pixel coordinates that SetMatrix guarantees.
void LcdWnd::Repaints::CellsChanged(const CellArea& area) {
    if (!m_lcd.HasNativeWindow()) return;
    const std::int64_t p = m_lcd.DotSize();
    const plat::Rect square{static_cast<std::int32_t>(area.left * p), static_cast<std::int32_t>(area.top * p),
                            static_cast<std::int32_t>(area.right * p), static_cast<std::int32_t>(area.bottom * p)};
    m_lcd.InvalidateRect(&square, true);
}

void LcdWnd::Repaints::AllChanged() { m_lcd.Invalidate(true); }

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

Look LcdWnd::PanelLook() const {
    return {kWindowLookName, kWindowLook.description, BackColor(), GridColor(), DotColor()};
}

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
    const Look look = PanelLook();
    for (const plat::Rect& part : parts) PaintPicture(*this, m_dotSize, look, *pixels, origin, part);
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
