// The dot-matrix panel: a matrix of cells, dark or lit, shown as squares of
// a fixed pitch on a grey grid.
//
// Cell (x, y) is column x, row y; with pitch p its square covers the client
// pixels x*p <= px < x*p + p and y*p <= py < y*p + p. The panel is the
// window over its cell model (cells/cell_model.h), which holds the matrix
// and its dot, line, circle and text operations: they only change cells,
// and each change the model reports becomes a repaint request for the
// changed squares; OnPaint draws the whole client area from the cells.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "cells/cell_model.h"
#include "cells/panel_limits.h"
#include "picture/look.h"
#include "platform/draw_objects.h"
#include "platform/geometry.h"
#include "platform/window.h"

namespace lcdsim {

inline constexpr plat::Colour kGridColour = kWindowGridColour;
inline constexpr std::uint32_t kPanelStyle =
    plat::kStyleChild | plat::kStyleVisible | plat::kStyleDialogFrame;
static_assert(kPanelStyle == 0x50400000);

class LcdWnd : public plat::Window, public CellModel {
public:
    LcdWnd();
    ~LcdWnd() override;

    // The panel's window, a child of `parent` at `rect` (parent client
    // coordinates).
    bool CreatePanel(const plat::Rect& rect, plat::Window* parent, int id);

    // A line the cell tooltip shows under the cell's coordinates, such as
    // the error of a watched script; empty for none.
    void SetTipNote(std::string note) { m_tipNote = std::move(note); }
    const std::string& TipNote() const { return m_tipNote; }

    // SetMatrix, FreeMatrix, SetDot, ClearDot, ToggleDot, ClearAll,
    // DrawLine, DrawCircle, DrawHangulChar, DrawAsciiChar and DrawString are
    // the cell model's. A cell that changes asks for its square's repaint
    // (a line, circle or text for the box of the cells it changed), which
    // only a panel with a native window has to gather; ClearAll asks for the
    // whole panel; SetMatrix asks for nothing.

    void SetGridColor(plat::Colour colour);
    void SetDotColor(plat::Colour colour);
    // The client area behind the grid; the window's background colour too.
    void SetBackColor(plat::Colour colour);
    // The colours PaintPanel uses now.
    plat::Colour GridColor() const;
    plat::Colour DotColor() const;
    plat::Colour BackColor() const;
    // The same as a look, named "window".
    Look PanelLook() const;

    // What OnPaint draws, into any context: background, grid, lit cells.
    void PaintPanel(plat::DrawContext* surface, const plat::Rect& client);
    // The same picture drawn as the rule states it: the client area filled
    // with the background, every grid line drawn with the grid pen, then a
    // square filled for each lit cell. PaintPanel's reference.
    void PaintPanelPlain(plat::DrawContext* surface, const plat::Rect& client);

    // The cells and their grid lines, for showing them crisply at any
    // device pixel ratio.
    plat::DevicePattern PixelPattern() const override { return {m_dotSize, m_cols, m_rows}; }

    void OnPaint();
    bool OnEraseBkgnd(plat::DrawContext* surface);

    // Drawing by hand (lcd_mouse.cpp). A left click toggles the cell under
    // the pointer; a left drag lights every cell the pointer crosses and a
    // right drag darkens them, fast moves joined by the line walk; a right
    // click without a drag asks for the context menu. While the pointer is
    // over the matrix a tooltip names its cell, "(x, y)".
    void OnLButtonDown(unsigned flags, plat::Point point);
    void OnLButtonUp(unsigned flags, plat::Point point);
    void OnRButtonDown(unsigned flags, plat::Point point);
    void OnRButtonUp(unsigned flags, plat::Point point);
    void OnMouseMove(unsigned flags, plat::Point point);
    // The cell whose square holds client pixel `point`, in the matrix or not.
    plat::Point CellFromPoint(plat::Point point) const;

    PLAT_DECLARE_MESSAGE_TABLE()

private:
    // The model's reports as repaint requests of the changed cells'
    // squares, gathered only while the panel has a native window.
    class Repaints final : public CellWatcher {
    public:
        explicit Repaints(LcdWnd& lcd) : m_lcd(lcd) {}
        bool Watching() const override { return m_lcd.HasNativeWindow(); }
        void CellsChanged(const CellArea& area) override;
        void AllChanged() override;

    private:
        LcdWnd& m_lcd;
    };

    // PaintPanel through the picture's row painter (picture/picture.h),
    // when it applies to `surface`; false, with nothing drawn, when it does
    // not.
    bool PaintPanelByRows(plat::DrawContext* surface, const plat::Rect& client);
    void DrawGrid(plat::DrawContext* surface);
    void DrawDot(plat::DrawContext* surface, std::int32_t x, std::int32_t y);

    // A button held on the panel: pressed and still on its first cell, or
    // dragged off it.
    enum class Stroke { None, LeftPressed, Lighting, RightPressed, Darkening };
    void FollowStroke(plat::Point cell);
    void ShowCellTip(plat::Point point);

    // After the model's m_rows, m_cols, m_dotSize and m_cells:
    plat::Pen m_gridPen;
    plat::Brush m_dotBrush;
    plat::Brush m_backBrush;
    Repaints m_repaints{*this};
    Stroke m_stroke = Stroke::None;
    plat::Point m_strokeCell;  // where the stroke was at the last message
    bool m_tipShown = false;
    std::string m_tipNote;
};

}  // namespace lcdsim
