// The dot-matrix panel: a matrix of cells, dark or lit, shown as squares of
// a fixed pitch on a grey grid.
//
// Cell (x, y) is column x, row y; with pitch p its square covers the client
// pixels x*p <= px < x*p + p and y*p <= py < y*p + p. Drawing operations only
// change cells and ask for the changed squares to be repainted; OnPaint
// draws the whole client area from the cells.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "lcd_util/cells.h"
#include "lcd_wnd/panel_limits.h"
#include "platform/draw_objects.h"
#include "platform/geometry.h"
#include "platform/window.h"

namespace lcdsim {

inline constexpr std::int32_t kDefaultRows = 128;
inline constexpr std::int32_t kDefaultCols = 256;
inline constexpr std::int32_t kDefaultDotSize = 2;
inline constexpr plat::Colour kGridColour = 0x5C5C5C;
inline constexpr std::uint32_t kPanelStyle =
    plat::kStyleChild | plat::kStyleVisible | plat::kStyleDialogFrame;
static_assert(kPanelStyle == 0x50400000);

class LcdWnd : public plat::Window {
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

    // The cells and their grid lines, for showing them crisply at any
    // device pixel ratio.
    plat::DevicePattern PixelPattern() const override { return {m_dotSize, m_cols, m_rows}; }

    // Replaces the matrix by an all-dark one; requests no repaint. Counts
    // below 0, a pitch below 1, a matrix whose pixels would not fit 32-bit
    // coordinates, or a failed allocation leave an empty 0 by 0 matrix.
    void SetMatrix(std::int32_t rows, std::int32_t cols, std::int32_t dotSize);
    void FreeMatrix();

    // The dot operations are inline: the walks and the glyph plotters call
    // them once a cell. A cell that changes asks for its square's repaint,
    // which only a panel with a native window has to gather.
    void SetDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y) || m_cells[y][x] == 1) return;
        m_cells[y][x] = 1;
        if (HasNativeWindow()) RequestCellRepaint(x, y);
    }
    void ClearDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y) || m_cells[y][x] == 0) return;
        m_cells[y][x] = 0;
        if (HasNativeWindow()) RequestCellRepaint(x, y);
    }
    void ToggleDot(std::int32_t x, std::int32_t y) {
        if (m_cells == nullptr || !Inside(x, y)) return;
        m_cells[y][x] = m_cells[y][x] == 0 ? 1 : 0;
        if (HasNativeWindow()) RequestCellRepaint(x, y);
    }
    void ClearAll();
    // Copies a block of cells (each 0 or 1) in: row y + j, from column x,
    // takes the `w` cells at source[j], for j below `h`; what falls outside
    // the matrix is dropped. One repaint request for the rows that changed.
    // A display controller lights its glass through this.
    void SetCellBlock(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const Cell* const* source);

    // Lights the cells from (x1, y1) up to, not including, (x2, y2).
    void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void DrawCircle(std::int32_t cx, std::int32_t cy, std::int32_t r);

    // Text: the top-left cell of the glyph box is (x, y).
    void DrawHangulChar(std::int32_t x, std::int32_t y, std::uint16_t code);
    void DrawAsciiChar(std::int32_t x, std::int32_t y, unsigned code);
    // A zero-terminated CP949 string on one 16-row line, never wrapped.
    void DrawString(std::int32_t x, std::int32_t y, const char* text);

    void SetGridColor(plat::Colour colour);
    void SetDotColor(plat::Colour colour);
    // The client area behind the grid; the window's background colour too.
    void SetBackColor(plat::Colour colour);
    // The colours PaintPanel uses now.
    plat::Colour GridColor() const;
    plat::Colour DotColor() const;
    plat::Colour BackColor() const;

    std::int32_t Rows() const { return m_rows; }
    std::int32_t Cols() const { return m_cols; }
    std::int32_t DotSize() const { return m_dotSize; }
    bool HasMatrix() const { return m_cells != nullptr; }
    // The cell's value, 0 for a cell outside the matrix.
    Cell CellAt(std::int32_t x, std::int32_t y) const;

    // What OnPaint draws, into any context: background, grid, lit cells.
    void PaintPanel(plat::DrawContext* surface, const plat::Rect& client);
    // The same picture drawn as the rule states it: the client area filled
    // with the background, every grid line drawn with the grid pen, then a
    // square filled for each lit cell. PaintPanel's reference.
    void PaintPanelPlain(plat::DrawContext* surface, const plat::Rect& client);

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
    // PaintPanel through the row painter (lcd_wnd/panel_rows.h), when it
    // applies to `surface`; false, with nothing drawn, when it does not.
    bool PaintPanelByRows(plat::DrawContext* surface, const plat::Rect& client);
    // Compared unsigned, one test an axis: a negative coordinate wraps
    // above every count (counts are never negative).
    bool Inside(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(m_cols) &&
               static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(m_rows);
    }
    void RequestCellRepaint(std::int32_t x, std::int32_t y);
    // DrawCircle for a circle not inside the matrix.
    void DrawCircleCut(std::int32_t cx, std::int32_t cy, std::int32_t r, bool windowed);
    // The inclusive bounds of cells a walk lit; empty while minX > maxX.
    struct WalkBox {
        std::int32_t minX = INT32_MAX, maxX = INT32_MIN;
        std::int32_t minY = INT32_MAX, maxY = INT32_MIN;
        void Add(std::int32_t x, std::int32_t y) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    };
    // One repaint request for the squares of the box's cells, none for an
    // empty box. Taken by value: a lighter's boxes never have their address
    // taken, so a cell store is not taken to change them and they can stay
    // in registers.
    void RequestRepaint(WalkBox box);

    // SetDot for cells the caller knows lie inside the matrix (the walks'
    // planned stretches), with no window: the cell is lit, nothing else.
    class InsideLighter {
    public:
        explicit InsideLighter(const LcdWnd& lcd) : m_cells(lcd.m_cells) {}
        void operator()(std::int32_t x, std::int32_t y) const { m_cells[y][x] = 1; }

    private:
        Cell* const* m_cells;
    };
    // The same, telling whether the cell was dark: with a window, the walk
    // gathers the repaint area from that.
    class MarkingLighter {
    public:
        explicit MarkingLighter(const LcdWnd& lcd) : m_cells(lcd.m_cells) {}
        bool operator()(std::int32_t x, std::int32_t y) const {
            Cell& cell = m_cells[y][x];
            const bool dark = cell != 1;
            cell = 1;
            return dark;
        }

    private:
        Cell* const* m_cells;
    };
    // The same for a line's planned steps: its cells move one way along each
    // axis, so those of a stretch of steps lie in the box of the stretch's
    // first and last cells. A stretch with any cell newly lit asks for that
    // box, one each `stepsARequest` steps; the per-cell cost is a test
    // without a branch.
    class LineLighter {
    public:
        LineLighter(LcdWnd& lcd, std::int64_t stepsARequest)
            : m_lcd(&lcd), m_cells(lcd.m_cells), m_stepsARequest(stepsARequest), m_left(stepsARequest) {}
        LineLighter(const LineLighter&) = delete;
        LineLighter& operator=(const LineLighter&) = delete;
        ~LineLighter() {
            if (m_changed) m_lcd->RequestRepaint(Stretch());
        }
        void operator()(std::int32_t x, std::int32_t y) {
            Cell& cell = m_cells[y][x];
            m_changed |= cell != 1;
            cell = 1;
            if (m_left == m_stepsARequest) m_firstX = x, m_firstY = y;
            m_lastX = x, m_lastY = y;
            if (--m_left > 0) return;
            if (m_changed) m_lcd->RequestRepaint(Stretch());
            m_changed = false;
            m_left = m_stepsARequest;
        }

    private:
        WalkBox Stretch() const {
            return {std::min(m_firstX, m_lastX), std::max(m_firstX, m_lastX), std::min(m_firstY, m_lastY),
                    std::max(m_firstY, m_lastY)};
        }
        LcdWnd* m_lcd;
        Cell* const* m_cells;
        std::int64_t m_stepsARequest;
        std::int64_t m_left;
        bool m_changed = false;
        std::int32_t m_firstX = 0, m_firstY = 0, m_lastX = 0, m_lastY = 0;
    };
    // The cells (or steps) a request for a walk of at most `cells`: few enough
    // requests that the window's update area, which keeps only a few
    // rectangles, need not merge them; at least a few dozen.
    static std::int64_t WalkCellsARequest(std::int64_t cells);
    // The same for a circle walked inside the matrix: if any cell is newly
    // lit, one request for the circle's bounding square, which holds every
    // cell of the walk; the per-cell cost is a test without a branch.
    class SquareLighter {
    public:
        SquareLighter(LcdWnd& lcd, WalkBox square) : m_lcd(&lcd), m_cells(lcd.m_cells), m_square(square) {}
        SquareLighter(const SquareLighter&) = delete;
        SquareLighter& operator=(const SquareLighter&) = delete;
        ~SquareLighter() {
            if (m_changed) m_lcd->RequestRepaint(m_square);
        }
        void operator()(std::int32_t x, std::int32_t y) {
            Cell& cell = m_cells[y][x];
            m_changed |= cell != 1;
            cell = 1;
        }

    private:
        LcdWnd* m_lcd;
        Cell* const* m_cells;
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
    // One repaint request for the squares of the changed cells' box.
    void RequestRepaint(const ChangedCells& changed);
    void PlotGlyph(std::int64_t x, std::int64_t y, const std::uint8_t* glyph, int width, ChangedCells& changed);
    void PlotHangul(std::int64_t x, std::int32_t y, std::uint16_t code, ChangedCells& changed);
    void PlotAscii(std::int64_t x, std::int32_t y, unsigned code, ChangedCells& changed);
    void DrawGrid(plat::DrawContext* surface);
    void DrawDot(plat::DrawContext* surface, std::int32_t x, std::int32_t y);

    // A button held on the panel: pressed and still on its first cell, or
    // dragged off it.
    enum class Stroke { None, LeftPressed, Lighting, RightPressed, Darkening };
    void FollowStroke(plat::Point cell);
    void ShowCellTip(plat::Point point);

    std::int32_t m_rows = 0;
    std::int32_t m_cols = 0;
    std::int32_t m_dotSize = 1;
    Cell** m_cells = nullptr;
    plat::Pen m_gridPen;
    plat::Brush m_dotBrush;
    plat::Brush m_backBrush;
    Stroke m_stroke = Stroke::None;
    plat::Point m_strokeCell;  // where the stroke was at the last message
    bool m_tipShown = false;
    std::string m_tipNote;
};

}  // namespace lcdsim
