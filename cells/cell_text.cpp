// Text plotting: ASCII glyphs, composed Hangul blocks, and the string walk.
//
// Every glyph writes its whole box, lit and dark cells alike, so a glyph
// replaces what the box held; cells outside the matrix are dropped. The
// cells end exactly as SetDot for each set bit and ClearDot for each clear
// bit would leave them, but a glyph is written a row at a time: the eight
// cells of a band byte's row come out of one shift and mask (bit r of each
// column byte is row r, so shifting the band's eight column bytes right by
// r leaves that row's cells in the low bit of each byte), and are compared
// with what the row held and stored in one word. Instead of one report per
// changed cell, the box of the changed cells is reported once: per glyph
// for DrawAsciiChar and DrawHangulChar, per string for DrawString.
#include <algorithm>
#include <bit>
#include <cstring>

#include "lcd_util/fonts.h"
#include "lcd_util/hangul.h"
#include "lcd_util/johab.h"
#include "cells/cell_model.h"

namespace lcdsim {

namespace {

constexpr std::int32_t kAsciiAdvance = kAsciiGlyphWidth;
constexpr std::int32_t kHangulAdvance = kJamoGlyphWidth;

// Eight cells, or eight glyph column bytes, as one word; cell or column i
// is byte ByteShift(i) / 8 of the word.
using Word = std::uint64_t;
constexpr int kWordCells = 8;
constexpr Word kLowBits = 0x0101010101010101;

constexpr int ByteShift(int i) {
    return 8 * (std::endian::native == std::endian::little ? i : kWordCells - 1 - i);
}

Word Load(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void Store(std::uint8_t* p, Word w) { std::memcpy(p, &w, sizeof w); }

// The first and last cell whose byte is not zero.
int FirstByte(Word w) {
    return std::endian::native == std::endian::little ? std::countr_zero(w) / 8 : std::countl_zero(w) / 8;
}
int LastByte(Word w) {
    return std::endian::native == std::endian::little ? 7 - std::countl_zero(w) / 8 : 7 - std::countr_zero(w) / 8;
}

// A glyph box wholly inside the matrix: every row is whole words, so the
// loops have fixed bounds. `rows` are the box's 16 matrix rows, `x` its
// first column. Returns the changed rows as bits (bit r for row r) and ORs
// each word's cell differences into changedColumns.
template <std::size_t kWords>
std::uint32_t WriteWholeBox(Cell* const* rows, std::int32_t x, const std::uint8_t* glyph, Word* changedColumns) {
    Word bands[2 * kWords];  // band 0's words, then band 1's
    for (std::size_t i = 0; i < 2 * kWords; ++i) bands[i] = Load(glyph + i * kWordCells);
    std::uint32_t changedRows = 0;
    for (int r = 0; r < kGlyphRows; ++r) {
        Cell* at = rows[r] + x;
        Word rowDiff = 0;
        for (std::size_t k = 0; k < kWords; ++k) {
            const Word cells = (bands[std::size_t{r >= kBandRows} * kWords + k] >> (r % kBandRows)) & kLowBits;
            const Word diff = Load(at + k * kWordCells) ^ cells;
            Store(at + k * kWordCells, cells);
            changedColumns[k] |= diff;
            rowDiff |= diff;
        }
        changedRows |= static_cast<std::uint32_t>(rowDiff != 0) << r;
    }
    return changedRows;
}

// A box cut by the matrix edges: the rows and columns in range only, whole
// words where they fit and cell by cell where the edge cuts one.
std::uint32_t WriteCutBox(Cell* const* cells, std::int64_t x, std::int64_t y, std::int64_t cols, std::int64_t rows,
                          const std::uint8_t* glyph, int width, Word* changedColumns) {
    const std::int64_t firstRow = std::max<std::int64_t>(0, -y);
    const std::int64_t endRow = std::min<std::int64_t>(kGlyphRows, rows - y);
    const std::int64_t firstCol = std::max<std::int64_t>(0, -x);
    const std::int64_t endCol = std::min<std::int64_t>(width, cols - x);
    if (firstRow >= endRow || firstCol >= endCol) return 0;
    const int words = width / kWordCells;
    std::uint32_t changedRows = 0;
    for (std::int64_t r = firstRow; r < endRow; ++r) {
        const int band = static_cast<int>(r / kBandRows);
        const int shift = static_cast<int>(r % kBandRows);
        Cell* row = cells[y + r];
        Word rowDiff = 0;
        for (int k = 0; k < words; ++k) {
            const Word bits = (Load(glyph + band * width + k * kWordCells) >> shift) & kLowBits;
            const std::int64_t first = std::int64_t{k} * kWordCells;
            const std::int64_t lo = std::max(first, firstCol), hi = std::min(first + kWordCells, endCol);
            Word diff = 0;
            for (std::int64_t c = lo; c < hi; ++c) {
                const int s = ByteShift(static_cast<int>(c - first));
                const auto cell = static_cast<Cell>((bits >> s) & 1);
                Cell& at = row[x + c];
                if (at != cell) diff |= Word{1} << s;
                at = cell;
            }
            changedColumns[k] |= diff;
            rowDiff |= diff;
        }
        changedRows |= static_cast<std::uint32_t>(rowDiff != 0) << r;
    }
    return changedRows;
}

}  // namespace

void CellModel::ChangedCells::Add(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    if (Empty()) {
        left = l, top = t, right = r, bottom = b;
        return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
}

// Only cells inside the matrix are ever added, so they fit 32 bits.
void CellModel::Report(const ChangedCells& changed) {
    if (changed.Empty() || m_watcher == nullptr) return;
    m_watcher->CellsChanged({static_cast<std::int32_t>(changed.left), static_cast<std::int32_t>(changed.top),
                             static_cast<std::int32_t>(changed.right), static_cast<std::int32_t>(changed.bottom)});
}

// `glyph` is two bands of `width` column bytes (8 or 16); the box's top-left
// cell is (x, y). Coordinates are formed in 64 bits, so a box far outside
// the matrix is dropped, not wrapped.
void CellModel::PlotGlyph(std::int64_t x, std::int64_t y, const std::uint8_t* glyph, int width,
                       ChangedCells& changed) {
    if (m_cells == nullptr) return;
    Word changedColumns[kJamoGlyphWidth / kWordCells] = {};
    std::uint32_t changedRows;
    if (x >= 0 && y >= 0 && x + width <= m_cols && y + kGlyphRows <= m_rows) {
        Cell* const* rows = m_cells + y;
        const auto left = static_cast<std::int32_t>(x);
        changedRows = width == kJamoGlyphWidth ? WriteWholeBox<2>(rows, left, glyph, changedColumns)
                                               : WriteWholeBox<1>(rows, left, glyph, changedColumns);
    } else {
        changedRows = WriteCutBox(m_cells, x, y, m_cols, m_rows, glyph, width, changedColumns);
    }
    if (changedRows == 0) return;
    std::int64_t leftChanged = width, rightChanged = -1;
    for (int k = 0; k < width / kWordCells; ++k) {
        if (changedColumns[k] == 0) continue;
        leftChanged = std::min<std::int64_t>(leftChanged, k * kWordCells + FirstByte(changedColumns[k]));
        rightChanged = std::max<std::int64_t>(rightChanged, k * kWordCells + LastByte(changedColumns[k]));
    }
    changed.Add(x + leftChanged, y + std::countr_zero(changedRows), x + rightChanged + 1,
                y + (31 - std::countl_zero(changedRows)) + 1);
}

void CellModel::PlotHangul(std::int64_t x, std::int32_t y, std::uint16_t code, ChangedCells& changed) {
    std::uint8_t glyph[kJamoGlyphBytes];
    ComposeHangul(code, glyph);
    PlotGlyph(x, y, glyph, kJamoGlyphWidth, changed);
}

// Codes of 128 and above lie outside the table and draw nothing.
void CellModel::PlotAscii(std::int64_t x, std::int32_t y, unsigned code, ChangedCells& changed) {
    const unsigned g = code & 0xFF;
    if (g >= kAsciiGlyphCount) return;
    PlotGlyph(x, y, g_asciiFont + g * kAsciiGlyphBytes, kAsciiGlyphWidth, changed);
}

void CellModel::DrawHangulChar(std::int32_t x, std::int32_t y, std::uint16_t code) {
    ChangedCells changed;
    PlotHangul(x, y, code, changed);
    Report(changed);
}

void CellModel::DrawAsciiChar(std::int32_t x, std::int32_t y, unsigned code) {
    ChangedCells changed;
    PlotAscii(x, y, code, changed);
    Report(changed);
}

// A lead byte right before the terminator ends the walk and draws nothing:
// the character is incomplete, and the terminator is never stepped over.
// The walk also ends once it has passed the right edge of the matrix, as
// nothing further along the line can be seen (and x cannot overflow).
void CellModel::DrawString(std::int32_t left, std::int32_t y, const char* text) {
    if (text == nullptr) return;
    ChangedCells changed;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (std::int64_t x = left; *p != 0 && x < m_cols;) {
        if ((*p & 0x80) == 0) {
            PlotAscii(x, y, *p, changed);
            x += kAsciiAdvance;
            ++p;
            continue;
        }
        if (p[1] == 0) break;
        unsigned char out[2] = {0, 0};
        KsToJohab(out, p);
        PlotHangul(x, y, static_cast<std::uint16_t>(out[0] << 8 | out[1]), changed);
        x += kHangulAdvance;
        p += 2;
    }
    Report(changed);
}

}  // namespace lcdsim
