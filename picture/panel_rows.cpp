#include "picture/panel_rows.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 loops are built in beside the SSE2 ones where the compiler can
// target them a function at a time, and run where the processor has AVX2.
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define LCDSIM_ROWS_AVX2 1
#else
#define LCDSIM_ROWS_AVX2 0
#endif
#if LCDSIM_ROWS_AVX2
#include <immintrin.h>
#endif

namespace lcdsim {

namespace {

using plat::Colour;

#if LCDSIM_ROWS_AVX2
// Eight pixels from a register's worth of cells (eight at pitch 1, four at
// pitch 2): each cell's byte widened straight to its pixels' lane and
// compared there, so no shuffles are spent, then blended as in CellRun.
template <int kPitch>
[[gnu::target("avx2"), gnu::always_inline]] inline void EightAvx2(const Cell* cells, Colour* to, __m256i dark,
                                                                  __m256i flip) {
    __m256i lit;
    if constexpr (kPitch == 1) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells));
        lit = _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(eight), _mm256_set1_epi32(1));
    } else {
        std::int32_t four;
        std::memcpy(&four, cells, sizeof four);
        lit = _mm256_cmpeq_epi64(_mm256_cvtepu8_epi64(_mm_cvtsi32_si128(four)), _mm256_set1_epi64x(1));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_xor_si256(dark, _mm256_and_si256(flip, lit)));
}

// CellRun::Expand with AVX2, for `count` of at least a register's worth of
// cells: about half the instructions of the SSE2 loop, whose time they
// bound. The last group is redone when it is not a whole one.
template <int kPitch>
[[gnu::target("avx2")]] void CellsAvx2(const Cell* cells, std::int32_t count, Colour* out, Colour dot,
                                       Colour darkFirst, Colour darkRest) {
    constexpr std::int32_t kCells = 8 / kPitch;  // a register's worth
    const __m256i dark = kPitch == 1 ? _mm256_set1_epi32(static_cast<int>(darkFirst))
                                     : _mm256_set1_epi64x(static_cast<long long>(std::uint64_t{darkRest} << 32 | darkFirst));
    const __m256i flip = _mm256_xor_si256(dark, _mm256_set1_epi32(static_cast<int>(dot)));
    std::int32_t i = 0;
    // Four groups a turn, so the loop's own count is spent less often.
    for (; i + 4 * kCells <= count; i += 4 * kCells) {
        EightAvx2<kPitch>(cells + i, out + kPitch * i, dark, flip);
        EightAvx2<kPitch>(cells + i + kCells, out + kPitch * (i + kCells), dark, flip);
        EightAvx2<kPitch>(cells + i + 2 * kCells, out + kPitch * (i + 2 * kCells), dark, flip);
        EightAvx2<kPitch>(cells + i + 3 * kCells, out + kPitch * (i + 3 * kCells), dark, flip);
    }
    for (; i + kCells <= count; i += kCells) EightAvx2<kPitch>(cells + i, out + kPitch * i, dark, flip);
    if (i < count) EightAvx2<kPitch>(cells + count - kCells, out + kPitch * (count - kCells), dark, flip);
}

// Whether the AVX2 loops may run here (the processor has AVX2 and the
// system keeps its registers), asked once.
bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();  // in case the first paint comes before main
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// The pixels of `count` whole cells from `cells` to `out` at pitch 1 or 2
// (count * pitch pixels). A lit cell (exactly 1) is all `dot`; a dark one
// is `darkFirst` and then, at pitch 2, `darkRest`.
//
// With SSE2, sixteen cells at a time with no test per cell: their lit
// masks are widened to the pixels and blended in registers (dark ^ (flip &
// mask)). When the count is not a multiple of sixteen, the last sixteen
// cells are redone together, which writes the same pixels again. (Copying
// the pixels from a table indexed by the cells' movemask takes a fifth
// fewer instructions but measured a fifth slower, BM_Goal_RepaintVsFill.)
// With AVX2 where the processor has it, unless `simd` asks for the
// baseline.
template <int kPitch>
class CellRun {
    static_assert(kPitch == 1 || kPitch == 2);

public:
    CellRun(Colour dot, Colour darkFirst, Colour darkRest, RowSimd simd)
        : m_dot(dot), m_darkFirst(darkFirst), m_darkRest(darkRest) {
#if LCDSIM_ROWS_AVX2
        m_avx2 = simd == RowSimd::kBest && HasAvx2();
#else
        static_cast<void>(simd);
#endif
#if defined(__SSE2__)
        m_dark = kPitch == 1 ? _mm_set1_epi32(static_cast<int>(darkFirst))
                             : _mm_set_epi32(static_cast<int>(darkRest), static_cast<int>(darkFirst),
                                             static_cast<int>(darkRest), static_cast<int>(darkFirst));
        m_flip = _mm_xor_si128(m_dark, _mm_set1_epi32(static_cast<int>(dot)));
#endif
    }

    void Expand(const Cell* cells, std::int32_t count, Colour* out) const {
#if LCDSIM_ROWS_AVX2
        if (m_avx2 && count >= 8 / kPitch) {
            CellsAvx2<kPitch>(cells, count, out, m_dot, m_darkFirst, m_darkRest);
            return;
        }
#endif
        std::int32_t i = 0;
#if defined(__SSE2__)
        if (count >= 16) {
            // Copies the compiler can keep in registers: a store through
            // __m128i may alias any member.
            const __m128i dark = m_dark, flip = m_flip;
            // Two groups a turn, so the loop's own count is spent less often.
            for (; i + 32 <= count; i += 32) {
                Sixteen(cells + i, out + kPitch * i, dark, flip);
                Sixteen(cells + i + 16, out + kPitch * (i + 16), dark, flip);
            }
            if (i + 16 <= count) {
                Sixteen(cells + i, out + kPitch * i, dark, flip);
                i += 16;
            }
            if (i < count) Sixteen(cells + count - 16, out + kPitch * (count - 16), dark, flip);
            return;
        }
#endif
        for (; i < count; ++i) {
            const bool lit = cells[i] == 1;
            out[kPitch * i] = lit ? m_dot : m_darkFirst;
            if constexpr (kPitch == 2) out[2 * i + 1] = lit ? m_dot : m_darkRest;
        }
    }

private:
#if defined(__SSE2__)
    // Sixteen cells' pixels: the byte masks widened to 16 and then 32 bits
    // (two pixels of a cell at pitch 2 are one 64-bit lane).
    [[gnu::always_inline]] static void Sixteen(const Cell* cells, Colour* to, __m128i dark, __m128i flip) {
        const __m128i lit =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), _mm_set1_epi8(1));
        const __m128i lo = _mm_unpacklo_epi8(lit, lit), hi = _mm_unpackhi_epi8(lit, lit);
        // Written out, not looped over an array: the masks stay in registers.
        const auto put = [&](std::int32_t at, __m128i mask) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), _mm_xor_si128(dark, _mm_and_si128(flip, mask)));
        };
        if constexpr (kPitch == 1) {
            put(0, _mm_unpacklo_epi16(lo, lo));
            put(4, _mm_unpackhi_epi16(lo, lo));
            put(8, _mm_unpacklo_epi16(hi, hi));
            put(12, _mm_unpackhi_epi16(hi, hi));
        } else {
            const auto quad = [&](std::int32_t at, __m128i four) {  // four cells, eight pixels
                put(at, _mm_unpacklo_epi32(four, four));
                put(at + 4, _mm_unpackhi_epi32(four, four));
            };
            quad(0, _mm_unpacklo_epi16(lo, lo));
            quad(8, _mm_unpackhi_epi16(lo, lo));
            quad(16, _mm_unpacklo_epi16(hi, hi));
            quad(24, _mm_unpackhi_epi16(hi, hi));
        }
    }

    __m128i m_dark, m_flip;
#endif
    Colour m_dot, m_darkFirst, m_darkRest;
#if LCDSIM_ROWS_AVX2
    bool m_avx2 = false;
#endif
};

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
// straight into their place. `expand(cells, count, out, gridLine)` writes
// the pixels of `count` whole cells of a grid-line or an inner row. Where
// the columns fall (margins, whole cells, cells cut by the part's edges) is
// the same for every row and found once.
template <class Expand>
class RowBuilder {
public:
    RowBuilder(const PanelRows& panel, std::int32_t left, std::int32_t right, Expand expand)
        : m_panel(panel), m_expand(expand), m_left(left), m_right(right),
          m_width(std::int64_t{panel.cols} * panel.pitch) {
        const std::int32_t p = panel.pitch;
        m_from = std::max<std::int64_t>(m_left, 0);
        m_to = std::min<std::int64_t>(m_right, m_width);
        // Cells wholly inside [from, to) go as runs; the part's edges may
        // cut a cell at either end, whose pixels go one by one.
        const std::int64_t firstWhole = (m_from + p - 1) / p;
        const std::int64_t endWhole = std::max(firstWhole, m_to / p);
        m_firstWhole = static_cast<std::int32_t>(firstWhole);
        m_wholeCount = static_cast<std::int32_t>(endWhole - firstWhole);
        m_wholeOffset = firstWhole * p - m_left;
        m_leadEnd = std::min(m_to, firstWhole * p);
        m_tailStart = std::max(m_from, endWhole * p);
    }

    // A row below the closing line, or above the picture: background.
    void Background(Colour* row) const { Fill(row, m_left, m_right, m_panel.back); }

    // The closing grid line: grid over the cells' columns, background at
    // and right of the last column line's pixel.
    void ClosingLine(Colour* row) const {
        Fill(row, m_left, std::min<std::int64_t>(m_right, 0), m_panel.back);
        Fill(row, m_from, m_to, m_panel.grid);
        Fill(row, std::max<std::int64_t>(m_left, m_width), m_right, m_panel.back);
    }

    // A pixel row of cell row `y`: its grid line (the top pixel row) or an
    // inner row. A lit cell is `pitch` dot pixels; a dark one is grid
    // throughout on the grid line, and one grid pixel then background
    // inside. Then the last column line, and background right of it.
    void CellRow(Colour* row, std::int32_t y, bool gridLine) const {
        const PanelRows& p = m_panel;
        // Debug and sanitizer builds check what the loops below take on trust.
        assert(y >= 0 && y < p.rows);
        assert(m_wholeCount == 0 || (m_firstWhole >= 0 && std::int64_t{m_firstWhole} + m_wholeCount <= p.cols));
        assert(m_from >= 0 && m_to <= m_width);
        const Cell* cells = p.cells[y];
        const Colour darkRest = gridLine ? p.grid : p.back;
        const auto cutCell = [&](std::int64_t a, std::int64_t b) {
            for (std::int64_t x = a; x < b; ++x)
                row[x - m_left] = cells[x / p.pitch] == 1 ? p.dot : x % p.pitch == 0 ? p.grid : darkRest;
        };
        cutCell(m_from, m_leadEnd);
        if (m_wholeCount > 0) m_expand(cells + m_firstWhole, m_wholeCount, row + m_wholeOffset, gridLine);
        cutCell(m_tailStart, m_to);
        Fill(row, m_left, std::min<std::int64_t>(m_right, 0), p.back);
        Fill(row, std::max<std::int64_t>(m_left, m_width), std::min<std::int64_t>(m_right, m_width + 1), p.grid);
        Fill(row, std::max<std::int64_t>(m_left, m_width + 1), m_right, p.back);
    }

private:
    // Logical columns [from, to) of a row that starts at column m_left. The
    // usual single pixel of the last column line is not worth a call.
    void Fill(Colour* row, std::int64_t from, std::int64_t to, Colour colour) const {
        if (to - from == 1)
            row[from - m_left] = colour;
        else if (from < to)
            plat::FillRun(row + (from - m_left), static_cast<std::size_t>(to - from), colour);
    }

    const PanelRows& m_panel;
    Expand m_expand;
    std::int64_t m_left, m_right, m_width;
    std::int64_t m_from, m_to;          // the cells' columns within the part
    std::int64_t m_leadEnd, m_tailStart;  // the cut cells: [m_from, m_leadEnd) and [m_tailStart, m_to)
    std::int32_t m_firstWhole = 0, m_wholeCount = 0;
    std::int64_t m_wholeOffset = 0;  // where the first whole cell lands in the row
};

template <class Expand>
void PaintRows(const PanelRows& panel, plat::PixelBuffer& pixels, plat::Point origin, const plat::Rect& part,
               Expand expand) {
    const std::int64_t height = std::int64_t{panel.rows} * panel.pitch;
    const RowBuilder<Expand> build(panel, part.left, part.right, expand);
    // Each kind of row is built once where it first lands and copied from
    // there to the next rows of the same kind (and cell row).
    enum Kind { kBackground, kClosing, kGridLine, kInner, kKinds };
    const Colour* built[kKinds] = {};
    std::int64_t builtFor[kKinds] = {-1, -1, -1, -1};
    const auto bytes = static_cast<std::size_t>(part.Width()) * sizeof(Colour);
    // The cell row and the pixel row within it of the first row inside the
    // picture's cell rows, counted on from there: rows inside are visited in
    // order, one after the other.
    const std::int64_t firstInside = std::max<std::int64_t>(part.top, 0);
    std::int64_t cellRow = firstInside / panel.pitch;
    std::int32_t inCell = static_cast<std::int32_t>(firstInside % panel.pitch);
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
        Colour* row = pixels.Row(y - origin.y) + (part.left - origin.x);
        Kind kind;
        std::int64_t of = 0;  // the cell row of a grid-line or inner row
        if (y < 0 || y > height) {
            kind = kBackground;
        } else if (y == height) {
            kind = kClosing;
        } else {
            of = cellRow;
            kind = inCell == 0 ? kGridLine : kInner;
            if (++inCell == panel.pitch) {
                inCell = 0;
                ++cellRow;
            }
        }
        if (built[kind] != nullptr && builtFor[kind] == of) {
            std::memcpy(row, built[kind], bytes);
            continue;
        }
        switch (kind) {
        case kBackground: build.Background(row); break;
        case kClosing: build.ClosingLine(row); break;
        default: build.CellRow(row, static_cast<std::int32_t>(of), kind == kGridLine);
        }
        built[kind] = row;
        builtFor[kind] = of;
    }
}

}  // namespace

void PaintPanelRows(const PanelRows& panel, plat::PixelBuffer& pixels, plat::Point origin, const plat::Rect& part,
                    RowSimd simd) {
    if (part.IsEmpty()) return;
    assert(pixels.Bounds().Contains({part.left - origin.x, part.top - origin.y, part.right - origin.x,
                                     part.bottom - origin.y}));
    // At pitch 1 every pixel row is a grid line, a dark cell all grid.
    if (panel.pitch == 1) {
        const CellRun<1> cells(panel.dot, panel.grid, panel.grid, simd);
        PaintRows(panel, pixels, origin, part,
                  [&](const Cell* c, std::int32_t n, Colour* out, bool) { cells.Expand(c, n, out); });
    } else if (panel.pitch == 2) {
        const CellRun<2> line(panel.dot, panel.grid, panel.grid, simd), inner(panel.dot, panel.grid, panel.back, simd);
        PaintRows(panel, pixels, origin, part, [&](const Cell* c, std::int32_t n, Colour* out, bool gridLine) {
            (gridLine ? line : inner).Expand(c, n, out);
        });
    } else {
        PaintRows(panel, pixels, origin, part, [&](const Cell* c, std::int32_t n, Colour* out, bool gridLine) {
            WideCells(c, n, panel.pitch, out, panel.dot, panel.grid, gridLine ? panel.grid : panel.back);
        });
    }
}

}  // namespace lcdsim
