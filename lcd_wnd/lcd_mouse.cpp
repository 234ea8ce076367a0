// The panel under the mouse: pixels to cells, strokes through the dot
// operations, and the tooltip that names the cell.
#include <string>

#include "lcd_util/shape_walk.h"
#include "lcd_wnd/lcd_wnd.h"

namespace lcdsim {

namespace {

// Rounds toward minus infinity, so that the pixels left of and above the
// client area belong to cells -1, not 0.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
    const std::int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

plat::Point LcdWnd::CellFromPoint(plat::Point point) const {
    return {FloorDiv(point.x, m_dotSize), FloorDiv(point.y, m_dotSize)};
}

void LcdWnd::ShowCellTip(plat::Point point) {
    const plat::Point cell = CellFromPoint(point);
    if (Inside(cell.x, cell.y)) {
        const std::string name = "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
        ShowTooltip(point, m_tipNote.empty() ? name : name + "\n" + m_tipNote);
        m_tipShown = true;
    } else if (m_tipShown) {
        HideTooltip();
        m_tipShown = false;
    }
}

// Joins the stroke's last cell to `cell`. The first move off the pressed
// cell turns a press into a drag, which covers the pressed cell too.
void LcdWnd::FollowStroke(plat::Point cell) {
    if (cell == m_strokeCell) return;
    const plat::Point from = m_strokeCell;
    m_strokeCell = cell;
    switch (m_stroke) {
    case Stroke::LeftPressed:
        m_stroke = Stroke::Lighting;
        [[fallthrough]];
    case Stroke::Lighting:
        DrawLine(from.x, from.y, cell.x, cell.y);  // the walk stops short of its end cell
        SetDot(cell.x, cell.y);
        break;
    case Stroke::RightPressed:
        m_stroke = Stroke::Darkening;
        [[fallthrough]];
    case Stroke::Darkening:
        WalkLine(from.x, from.y, cell.x, cell.y, m_cols, m_rows,
                 [this](std::int32_t x, std::int32_t y) { ClearDot(x, y); });
        ClearDot(cell.x, cell.y);
        break;
    case Stroke::None: break;
    }
}

void LcdWnd::OnLButtonDown(unsigned, plat::Point point) {
    SetFocus();
    ShowCellTip(point);
    if (m_stroke != Stroke::None) return;
    m_strokeCell = CellFromPoint(point);
    m_stroke = Stroke::LeftPressed;
    ToggleDot(m_strokeCell.x, m_strokeCell.y);
}

void LcdWnd::OnRButtonDown(unsigned, plat::Point point) {
    SetFocus();
    ShowCellTip(point);
    if (m_stroke != Stroke::None) return;
    m_strokeCell = CellFromPoint(point);
    m_stroke = Stroke::RightPressed;
}

void LcdWnd::OnLButtonUp(unsigned, plat::Point point) {
    if (m_stroke != Stroke::LeftPressed && m_stroke != Stroke::Lighting) return;
    FollowStroke(CellFromPoint(point));
    m_stroke = Stroke::None;
}

void LcdWnd::OnRButtonUp(unsigned, plat::Point point) {
    if (m_stroke == Stroke::Darkening) {
        FollowStroke(CellFromPoint(point));
        m_stroke = Stroke::None;
        return;
    }
    if (m_stroke != Stroke::RightPressed) return;
    m_stroke = Stroke::None;
    // A right click that never left its cell asks for the menu, as the
    // window system does with the release of a right click.
    HandleContextMenu(ClientToScreen(point));
}

void LcdWnd::OnMouseMove(unsigned flags, plat::Point point) {
    ShowCellTip(point);
    // A release that never arrived (the pointer was taken by a menu or
    // another window) ends the stroke.
    const bool leftStroke = m_stroke == Stroke::LeftPressed || m_stroke == Stroke::Lighting;
    const bool rightStroke = m_stroke == Stroke::RightPressed || m_stroke == Stroke::Darkening;
    if ((leftStroke && (flags & plat::kMouseLeft) == 0) || (rightStroke && (flags & plat::kMouseRight) == 0)) {
        m_stroke = Stroke::None;
        return;
    }
    FollowStroke(CellFromPoint(point));
}

}  // namespace lcdsim
