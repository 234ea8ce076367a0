/*
 * Turns RAM bytes, eight rows each, into glass cells through the row and column maps. Repaint has
 * Prepare digest the maps, darkens the region and draws every shown cell from RAM. WriteRun then
 * updates just the cells of newly written bytes, using the row pointers and the column line
 * Prepare left behind, so a changed map needs a Repaint before WriteRun follows it. Where a page
 * shows whole and its columns run in line, eight column bytes are transposed into eight row bytes
 * and spread to cells by table; the columns left over go through Write.
 */
#include "controllers/page_glass.h"

#include <bit>
#include <cstring>

namespace lcdsim::controllers {

namespace {

// Eight bits spread to eight cells: byte j of forward[m] is bit j of m,
// backward has them the other way round, and the inverse tables hold the
// cells of the inverted bits.
struct SpreadTables {
    std::uint64_t forward[256];
    std::uint64_t backward[256];
    std::uint64_t forwardInverse[256];
    std::uint64_t backwardInverse[256];
};
constexpr SpreadTables MakeSpread() {
    SpreadTables t{};
    for (unsigned m = 0; m < 256; ++m)
        for (unsigned j = 0; j < 8; ++j) {
            const std::uint64_t bit = (m >> j) & 1u;
            t.forward[m] |= bit << (8 * j);
            t.backward[m] |= bit << (8 * (7 - j));
            t.forwardInverse[m] |= (bit ^ 1u) << (8 * j);
            t.backwardInverse[m] |= (bit ^ 1u) << (8 * (7 - j));
        }
    return t;
}
constexpr SpreadTables kSpread = MakeSpread();
static_assert(kSpread.forward[0x81] == 0x0100000000000001ull && kSpread.backward[0x03] == 0x0101000000000000ull);
static_assert(kSpread.forwardInverse[0xFE] == 0x0000000000000001ull && kSpread.backwardInverse[0x7F] == 0x0000000000000001ull);

// The 8x8 bit matrix with row r in byte r, column c in bit c, transposed:
// bit c of byte r goes to bit r of byte c.
constexpr std::uint64_t Transpose(std::uint64_t x) {
    // Three rounds of swaps: single bits within 2x2 blocks, then 2x2 blocks within 4x4, then the
    // two 4x4 blocks off the diagonal. In each, `t` marks the pairs of bits that differ, and
    // flipping both members of such a pair exchanges them.
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    x ^= t ^ (t << 28);
    return x;
}
static_assert(Transpose(0x00000000000000FFull) == 0x0101010101010101ull);
static_assert(Transpose(0x8000000000000000ull) == 0x8000000000000000ull);
static_assert(Transpose(0x0000000000000080ull) == 0x0100000000000000ull);

// Byte i of the result is p[i].
std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    // Copied rather than read through a cast pointer, since a run may start at an unaligned
    // address.
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// Writes exactly eight cells, which needs Cell to be one byte wide; the swap keeps the table's
// byte 0 leftmost on big-endian machines.
void Store8(Cell* at, std::uint64_t cells) {
    if constexpr (std::endian::native == std::endian::big) cells = __builtin_bswap64(cells);
    std::memcpy(at, &cells, 8);
}

}  // namespace

// Caches pointers into the glass, so they hold while its rows stay where they are and the maps are
// unchanged.
void PageGlass::Prepare(Glass& glass) {
    const int pages = Rows() / 8;
    m_pageRows.assign(static_cast<std::size_t>(pages), {});
    m_pageTop.assign(static_cast<std::size_t>(pages), 0);
    m_pageBottom.assign(static_cast<std::size_t>(pages), 0);
    for (int p = 0; p < pages; ++p) {
        std::int32_t lo = INT32_MAX, hi = -1;
        bool whole = true;
        for (int b = 0; b < 8; ++b) {
            const std::int32_t y = m_yOfRow[static_cast<std::size_t>(p * 8 + b)];
            if (y < 0) {
                whole = false;
                continue;
            }
            lo = y < lo ? y : lo, hi = y > hi ? y : hi;
            m_pageRows[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)] = glass.Row(y);
        }
        // One hidden row clears all eight pointers, which lets WriteRun judge the whole page by
        // `rows[0]`.
        if (!whole) m_pageRows[static_cast<std::size_t>(p)] = {};
        // A page with no shown row gets 0 to 0, an empty span. One wrapped by a start line of 4
        // has rows at 60-63 and 0-3 and so spans 0 to 64.
        m_pageTop[static_cast<std::size_t>(p)] = hi < 0 ? 0 : lo;
        m_pageBottom[static_cast<std::size_t>(p)] = hi < 0 ? 0 : hi + 1;
    }
    // The shown columns on one line of step +1 or -1, or none.
    m_xStep = 0;
    int first = -1;
    for (int c = 0; c < Cols(); ++c) {
        const std::int32_t x = m_xOfCol[static_cast<std::size_t>(c)];
        if (x < 0) continue;
        if (first < 0) {
            first = c;
            continue;
        }
        // The first two shown columns, if adjacent, set the step, and every later one must fit it.
        // With columns 4, 5, ... at x 127, 126, ... the step is -1 and the base 127 + 4 = 131. A
        // single shown column leaves the step at 0, and WriteRun then goes cell by cell.
        const std::int32_t step = c == first + 1 && m_xStep == 0 ? x - m_xOfCol[static_cast<std::size_t>(first)] : m_xStep;
        if ((step != 1 && step != -1) || x != m_xOfCol[static_cast<std::size_t>(first)] + step * (c - first)) {
            m_xStep = 0;
            return;
        }
        m_xStep = step;
    }
    if (first >= 0) m_xBase = m_xOfCol[static_cast<std::size_t>(first)] - m_xStep * first;
}

void PageGlass::WriteRun(Glass& glass, int page, int col, const std::uint8_t* values, int n) const {
    // Under Dark and AllOn the cells don't depend on the RAM, so a write changes none of them.
    if (light < Light::Normal || n <= 0) return;
    if (m_pageRows.empty()) {  // never painted: no fast path
        for (int i = 0; i < n; ++i) Write(glass, page, col + i, values[i]);
        return;
    }
    const std::array<Cell*, 8>& rows = m_pageRows[static_cast<std::size_t>(page)];
    int i = 0;
    if (m_xStep != 0 && rows[0] != nullptr) {
        // Skip the columns off the glass at either end; the rest show, side by side.
        while (i < n && m_xOfCol[static_cast<std::size_t>(col + i)] < 0) Write(glass, page, col + i, values[i]), ++i;
        int end = n;
        while (end > i && m_xOfCol[static_cast<std::size_t>(col + end - 1)] < 0) --end;
        const bool inverse = light == Light::Inverse;
        const std::uint64_t* spread = m_xStep > 0 ? (inverse ? kSpread.forwardInverse : kSpread.forward)
                                                  : (inverse ? kSpread.backwardInverse : kSpread.backward);
        const std::int32_t x0 = m_xBase + m_xStep * (col + i);
        const int start = i;
        // The row pointers in locals: a cell store may alias anything, so
        // they would be read again after every store.
        Cell* const r0 = rows[0], *const r1 = rows[1], *const r2 = rows[2], *const r3 = rows[3];
        Cell* const r4 = rows[4], *const r5 = rows[5], *const r6 = rows[6], *const r7 = rows[7];
        const bool forward = m_xStep > 0;
        for (; i + 8 <= end; i += 8) {
            const std::uint64_t bits = Transpose(Load64(values + i));
            // Store8 needs the leftmost of its eight cells. Running backward from x0 = 127, the
            // first eight columns cover 120-127, so x is 127 - 0 - 7 = 120, and the backward table
            // puts the first column in the last cell.
            const std::int32_t x = forward ? x0 + (i - start) : x0 - (i - start) - 7;
            // After the transpose, byte r holds row r of the eight columns, and the table turns it
            // into that row's cells.
            const std::uint64_t c0 = spread[bits & 0xFF], c1 = spread[(bits >> 8) & 0xFF];
            const std::uint64_t c2 = spread[(bits >> 16) & 0xFF], c3 = spread[(bits >> 24) & 0xFF];
            const std::uint64_t c4 = spread[(bits >> 32) & 0xFF], c5 = spread[(bits >> 40) & 0xFF];
            const std::uint64_t c6 = spread[(bits >> 48) & 0xFF], c7 = spread[bits >> 56];
            Store8(r0 + x, c0), Store8(r1 + x, c1), Store8(r2 + x, c2), Store8(r3 + x, c3);
            Store8(r4 + x, c4), Store8(r5 + x, c5), Store8(r6 + x, c6), Store8(r7 + x, c7);
        }
        if (i > start) {
            // One Touch for all the blocks: 16 columns backward from 127 end at 112, giving x 112
            // up to, not including, 128.
            const std::int32_t a = x0, z = x0 + m_xStep * (i - start - 1);
            glass.Touch({a < z ? a : z, m_pageTop[static_cast<std::size_t>(page)], (a < z ? z : a) + 1,
                         m_pageBottom[static_cast<std::size_t>(page)]});
        }
    }
    // Takes the up to seven columns short of a block, the hidden ones at the end, and the whole
    // run when the fast path doesn't apply.
    for (; i < n; ++i) Write(glass, page, col + i, values[i]);
}

void PageGlass::Repaint(Glass& glass, const std::uint8_t* ram, const Area& region) {
    // Prepare comes before the return for Dark, so that the cached rows match the maps in that
    // state too.
    Prepare(glass);
    for (std::int32_t y = region.y0; y < region.y1; ++y)
        std::memset(glass.Row(y) + region.x0, 0, static_cast<std::size_t>(region.x1 - region.x0));
    // Just the region is marked changed, so the maps must show nothing outside it.
    glass.Touch(region);
    if (light == Light::Dark) return;
    const int cols = Cols(), rows = Rows();
    const unsigned flip = light == Light::Inverse ? 1u : 0u;
    for (int row = 0; row < rows; ++row) {
        const std::int32_t y = m_yOfRow[static_cast<std::size_t>(row)];
        if (y < 0) continue;
        Cell* cells = glass.Row(y);
        const std::uint8_t* page = ram + static_cast<std::size_t>(row / 8) * static_cast<std::size_t>(cols);
        const int bit = row % 8;
        for (int col = 0; col < cols; ++col) {
            const std::int32_t x = m_xOfCol[static_cast<std::size_t>(col)];
            if (x < 0) continue;
            // The XOR with `flip` turns the bit over for Inverse; AllOn leaves the RAM out of it.
            cells[x] = light == Light::AllOn ? Cell{1} : static_cast<Cell>(((page[col] >> bit) & 1u) ^ flip);
        }
    }
}

}  // namespace lcdsim::controllers
