#include "render/term.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

constexpr const char* kUpper = "\u2580";
constexpr const char* kLower = "\u2584";
constexpr const char* kFull = "\u2588";

// The scaled-down matrix: a cell is lit when any cell of its square is.
CellMatrix ScaleDown(const CellMatrix& cells, std::int32_t factor) {
    if (factor == 1) return cells;
    CellMatrix out((cells.cols + factor - 1) / factor, (cells.rows + factor - 1) / factor);
    for (std::int32_t y = 0; y < cells.rows; ++y)
        for (std::int32_t x = 0; x < cells.cols; ++x)
            if (cells.At(x, y) != 0) out.Set(x / factor, y / factor, true);
    return out;
}

std::string Escape(int layer, plat::Colour c) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%d;2;%u;%u;%um", layer, unsigned{plat::RedOf(c)}, unsigned{plat::GreenOf(c)},
                  unsigned{plat::BlueOf(c)});
    return text;
}

// Writes the colour escapes only where the colours change along a line.
class ColourPen {
public:
    explicit ColourPen(std::string& out) : m_out(out) {}
    // A space needs no foreground, so `fg` may be left as it is.
    void Use(std::optional<plat::Colour> fg, plat::Colour bg) {
        if (fg && m_fg != fg) m_out += Escape(38, *fg);
        if (m_bg != bg) m_out += Escape(48, bg);
        if (fg) m_fg = fg;
        m_bg = bg;
    }
    void EndLine() {
        m_out += "\x1b[0m";
        m_fg.reset();
        m_bg.reset();
    }

private:
    std::string& m_out;
    std::optional<plat::Colour> m_fg, m_bg;
};

class TermPainter {
public:
    TermPainter(const CellMatrix& cells, std::int32_t factor, const std::optional<Look>& look)
        : m_cells(cells), m_factor(factor), m_look(look) {}

    std::string Paint() {
        std::string out;
        ColourPen pen(out);
        for (std::int32_t y = 0; y < m_cells.rows; y += 2) {
            for (std::int32_t x = 0; x < m_cells.cols; ++x) Character(out, pen, x, y);
            if (m_look) pen.EndLine();
            out += '\n';
        }
        return out;
    }

private:
    bool Lit(std::int32_t x, std::int32_t y) const { return y < m_cells.rows && m_cells.At(x, y) != 0; }

    // The dot colour of scaled row `y`: the band's when its first cell row is in the band.
    plat::Colour DotOf(std::int32_t y) const {
        return std::int64_t{y} * m_factor < m_look->bandRows ? m_look->bandDot : m_look->dot;
    }

    void Character(std::string& out, ColourPen& pen, std::int32_t x, std::int32_t y) const {
        const bool top = Lit(x, y);
        const bool bottom = Lit(x, y + 1);
        if (!m_look) {
            out += top ? (bottom ? kFull : kUpper) : (bottom ? kLower : " ");
            return;
        }
        const plat::Colour back = m_look->background;
        if (top && bottom && DotOf(y) != DotOf(y + 1)) {
            pen.Use(DotOf(y), DotOf(y + 1));  // the band's edge: both colours in one character
            out += kUpper;
        } else if (top || bottom) {
            pen.Use(DotOf(top ? y : y + 1), back);
            out += top ? (bottom ? kFull : kUpper) : kLower;
        } else {
            pen.Use(std::nullopt, back);
            out += ' ';
        }
    }

    const CellMatrix& m_cells;
    std::int32_t m_factor;
    const std::optional<Look>& m_look;
};

}  // namespace

std::int32_t TermFactor(std::int32_t cols, int width) {
    const std::int32_t w = std::max(width, 1);
    return std::max<std::int32_t>(1, (cols + w - 1) / w);
}

std::string FormatTerm(const CellMatrix& cells, int width, const std::optional<Look>& colour) {
    const std::int32_t factor = TermFactor(cells.cols, width);
    return TermPainter(ScaleDown(cells, factor), factor, colour).Paint();
}

int TerminalWidth() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        winsize size{};
        if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return std::min<int>(size.ws_col, kMaxTermWidth);
    }
    return kDefaultTermWidth;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace render
