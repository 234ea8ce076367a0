#include "lcd_wnd/panel_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using plat::Colour;

// The cells of one cell row as pixels, `count` cells from `cells` to `out`,
// for the pitches that have their own loops. A lit cell (exactly 1) is all
// `dot`; a dark one is `darkFirst` then `darkRest`. With SSE2, sixteen cells
// at a time: their lit masks widened to the pixels and blended.
void PitchOneCells(const Cell* cells, std::int32_t count, Colour* out, Colour dot, Colour dark) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    const __m128i darkV = _mm_set1_epi32(static_cast<int>(dark));
    const __m128i flip = _mm_set1_epi32(static_cast<int>(dark ^ dot));
    for (; i + 16 <= count; i += 16) {
        const __m128i lit = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i)), one);
        const __m128i lo = _mm_unpacklo_epi8(lit, lit), hi = _mm_unpackhi_epi8(lit, lit);
        // Written out, not looped over an array: the masks stay in registers.
        const auto put = [&](std::int32_t at, __m128i mask) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + at), _mm_xor_si128(darkV, _mm_and_si128(flip, mask)));
        };
        put(0, _mm_unpacklo_epi16(lo, lo));
        put(4, _mm_unpackhi_epi16(lo, lo));
        put(8, _mm_unpacklo_epi16(hi, hi));
        put(12, _mm_unpackhi_epi16(hi, hi));
    }
#endif
    for (; i < count; ++i) out[i] = cells[i] == 1 ? dot : dark;
}

void PitchTwoCells(const Cell* cells, std::int32_t count, Colour* out, Colour dot, Colour darkFirst,
                   Colour darkRest) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    const __m128i darkV = _mm_set_epi32(static_cast<int>(darkRest), static_cast<int>(darkFirst),
                                        static_cast<int>(darkRest), static_cast<int>(darkFirst));
    const __m128i flip = _mm_xor_si128(darkV, _mm_set1_epi32(static_cast<int>(dot)));
    for (; i + 16 <= count; i += 16) {
        const __m128i lit = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i)), one);
        const __m128i lo = _mm_unpacklo_epi8(lit, lit), hi = _mm_unpackhi_epi8(lit, lit);
        Colour* to = out + 2 * i;
        // Four cells' masks to eight pixels; written out, as above.
        const auto put = [&](std::int32_t at, __m128i quad) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_xor_si128(darkV, _mm_and_si128(flip, _mm_unpacklo_epi32(quad, quad))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at + 4),
                             _mm_xor_si128(darkV, _mm_and_si128(flip, _mm_unpackhi_epi32(quad, quad))));
        };
        put(0, _mm_unpacklo_epi16(lo, lo));
        put(8, _mm_unpackhi_epi16(lo, lo));
        put(16, _mm_unpacklo_epi16(hi, hi));
        put(24, _mm_unpackhi_epi16(hi, hi));
    }
#endif
    for (; i < count; ++i) {
        const bool lit = cells[i] == 1;
        out[2 * i] = lit ? dot : darkFirst;
        out[2 * i + 1] = lit ? dot : darkRest;
    }
}

void WideCells(const Cell* cells, std::int32_t count, std::int32_t pitch, Colour* out, Colour dot, Colour darkFirst,
               Colour darkRest) {
    for (std::int32_t i = 0; i < count; ++i, out += pitch) {
        const auto n = static_cast<std::size_t>(pitch);
        if (cells[i] == 1) {
            plat::FillRun(out, n, dot);
        } else {
            out[0] = darkFirst;
            plat::FillRun(out + 1, n - 1, darkRest);
        }
    }
}

// Builds pixel rows of the picture over the logical columns [left, right)
// straight into their place.
class RowBuilder {
public:
    RowBuilder(const PanelRows& panel, std::int32_t left, std::int32_t right)
        : m_panel(panel), m_left(left), m_right(right), m_width(std::int64_t{panel.cols} * panel.pitch) {}

    // A row below the closing line, or above the picture: background.
    void Background(Colour* row) const { Fill(row, m_left, m_right, m_panel.back); }

    // The closing grid line: grid over the cells' columns, background at
    // and right of the last column line's pixel.
    void ClosingLine(Colour* row) const {
        Fill(row, m_left, std::min<std::int64_t>(m_right, 0), m_panel.back);
        Fill(row, std::max<std::int64_t>(m_left, 0), std::min<std::int64_t>(m_right, m_width), m_panel.grid);
        Fill(row, std::max<std::int64_t>(m_left, m_width), m_right, m_panel.back);
    }

    // A pixel row of cell row `y`: its grid line (the top pixel row) or an
    // inner row. A lit cell is `pitch` dot pixels; a dark one is grid
    // throughout on the grid line, and one grid pixel then background
    // inside. Then the last column line, and background right of it.
    void CellRow(Colour* row, std::int32_t y, bool gridLine) const {
        const PanelRows& p = m_panel;
        const Cell* cells = p.cells[y];
        const Colour darkRest = gridLine ? p.grid : p.back;
        const std::int64_t from = std::max<std::int64_t>(m_left, 0);
        const std::int64_t to = std::min<std::int64_t>(m_right, m_width);
        // Cells wholly inside [from, to) go as runs; the part's edges may
        // cut a cell at either end, whose pixels go one by one.
        const std::int64_t firstWhole = (from + p.pitch - 1) / p.pitch;
        const std::int64_t endWhole = std::max(firstWhole, to / p.pitch);
        const auto cutCell = [&](std::int64_t a, std::int64_t b) {
            for (std::int64_t x = a; x < b; ++x)
                row[x - m_left] = cells[x / p.pitch] == 1 ? p.dot : x % p.pitch == 0 ? p.grid : darkRest;
        };
        cutCell(from, std::min(to, firstWhole * p.pitch));
        const auto first = static_cast<std::int32_t>(firstWhole);
        const auto count = static_cast<std::int32_t>(endWhole - firstWhole);
        Colour* out = row + (firstWhole * p.pitch - m_left);
        if (p.pitch == 1)
            PitchOneCells(cells + first, count, out, p.dot, p.grid);
        else if (p.pitch == 2)
            PitchTwoCells(cells + first, count, out, p.dot, p.grid, darkRest);
        else
            WideCells(cells + first, count, p.pitch, out, p.dot, p.grid, darkRest);
        cutCell(std::max(from, endWhole * p.pitch), to);
        Fill(row, m_left, std::min<std::int64_t>(m_right, 0), p.back);
        Fill(row, std::max<std::int64_t>(m_left, m_width), std::min<std::int64_t>(m_right, m_width + 1), p.grid);
        Fill(row, std::max<std::int64_t>(m_left, m_width + 1), m_right, p.back);
    }

private:
    // Logical columns [from, to) of a row that starts at column m_left.
    void Fill(Colour* row, std::int64_t from, std::int64_t to, Colour colour) const {
        if (from < to) plat::FillRun(row + (from - m_left), static_cast<std::size_t>(to - from), colour);
    }

    const PanelRows& m_panel;
    std::int64_t m_left, m_right, m_width;
};

}  // namespace

void PaintPanelRows(const PanelRows& panel, plat::PixelBuffer& pixels, plat::Point origin, const plat::Rect& part) {
    if (part.IsEmpty()) return;
    const std::int64_t height = std::int64_t{panel.rows} * panel.pitch;
    const RowBuilder build(panel, part.left, part.right);
    // Each kind of row is built once where it first lands and copied from
    // there to the next rows of the same kind (and cell row).
    enum Kind { kBackground, kClosing, kGridLine, kInner, kKinds };
    const Colour* built[kKinds] = {};
    std::int64_t builtFor[kKinds] = {-1, -1, -1, -1};
    const auto bytes = static_cast<std::size_t>(part.Width()) * sizeof(Colour);
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
        Colour* row = pixels.Row(y - origin.y) + (part.left - origin.x);
        Kind kind;
        std::int64_t cellRow = 0;
        if (y < 0 || y > height) {
            kind = kBackground;
        } else if (y == height) {
            kind = kClosing;
        } else {
            cellRow = y / panel.pitch;
            kind = y % panel.pitch == 0 ? kGridLine : kInner;
        }
        if (built[kind] != nullptr && builtFor[kind] == cellRow) {
            std::memcpy(row, built[kind], bytes);
            continue;
        }
        switch (kind) {
        case kBackground: build.Background(row); break;
        case kClosing: build.ClosingLine(row); break;
        default: build.CellRow(row, static_cast<std::int32_t>(cellRow), kind == kGridLine);
        }
        built[kind] = row;
        builtFor[kind] = cellRow;
    }
}
