/*
 * Draws the composition sheet on a panel sized to fit it. SheetRows chooses the reports that get a
 * row, and both the size and the drawing go through it, so SheetPixelSize and RenderSheet agree
 * for the same reports. In each row the parts are plotted straight from the glyph bank, while the
 * result is drawn by the panel from the Johab code.
 */
#include "render/explain_sheet.h"

#include <set>
#include <string>

#include "lcd_util/fonts.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

// A row: frame, block, frame, gap, operator, gap, frame, block, ... The
// frames lie one cell outside their blocks.
constexpr std::int32_t kMargin = 2;
constexpr std::int32_t kFrame = 1;
constexpr std::int32_t kGap = 1;
constexpr int kBlocksPerRow = 4;  // initial, vowel, final, result
// From one block's left edge to the next. With 16-cell blocks and 8-cell signs it is 16 + 2 + 2 +
// 8 = 28, so the blocks start at columns 3, 31, 59 and 87.
constexpr std::int32_t kBlockStep = kJamoGlyphWidth + 2 * kFrame + 2 * kGap + kAsciiGlyphWidth;
constexpr std::int32_t kRowHeight = kGlyphRows + 2 * kFrame;
constexpr std::int32_t kRowGap = 2;
constexpr std::int32_t kSheetCols =
    2 * kMargin + kBlocksPerRow * (kJamoGlyphWidth + 2 * kFrame) + (kBlocksPerRow - 1) * (2 * kGap + kAsciiGlyphWidth);

std::int32_t SheetRowsHeight(std::size_t rows) {
    // No rows means no gaps; the formula below would subtract one. Two rows of 18 give 4 + 36 + 2
    // = 42.
    if (rows == 0) return 2 * kMargin;
    const auto n = static_cast<std::int32_t>(rows);
    return 2 * kMargin + n * kRowHeight + (n - 1) * kRowGap;
}

// The pointers lead into `reports`, which must stay unchanged while they are used. Filtering here
// lets a caller pass a list with duplicates or ASCII.
std::vector<const CharReport*> SheetRows(const std::vector<CharReport>& reports) {
    std::vector<const CharReport*> rows;
    std::set<std::string> seen;
    for (const CharReport& r : reports) {
        if (r.kind == CharKind::Ascii || r.kind == CharKind::Incomplete) continue;
        if (!seen.insert(r.bytes).second) continue;
        if (rows.size() == kMaxSheetChars) break;
        rows.push_back(&r);
    }
    return rows;
}

// Every other cell of the ring around the block at (x, y), and its corners.
void DrawFrame(CellModel& lcd, std::int32_t x, std::int32_t y) {
    const std::int32_t left = x - kFrame, top = y - kFrame;
    const std::int32_t right = x + kJamoGlyphWidth, bottom = y + kGlyphRows;
    for (std::int32_t cx = left; cx <= right; cx += 2) {
        lcd.SetDot(cx, top);
        lcd.SetDot(cx, bottom);
    }
    for (std::int32_t cy = top; cy <= bottom; cy += 2) {
        lcd.SetDot(left, cy);
        lcd.SetDot(right, cy);
    }
    // The ring's sides are 17 cells apart, an odd distance, so steps of two from the top left
    // never land on this corner. The other three are set by the loops.
    lcd.SetDot(right, bottom);
}

void PlotBankGlyph(CellModel& lcd, std::int32_t x, std::int32_t y, int number) {
    // A glyph is two bands, upper then lower, with one byte per column and bit 0 at the top. With
    // eight rows to a band, bit 2 of column 3 in the lower band is the cell (x + 3, y + 10).
    const std::uint8_t* glyph = g_hangulFont + number * kJamoGlyphBytes;
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < kJamoGlyphWidth; ++c)
            for (int row = 0; row < kBandRows; ++row)
                if (glyph[band * kJamoGlyphWidth + c] & (1u << row)) lcd.SetDot(x + c, y + band * kBandRows + row);
}

void DrawSheetRow(CellModel& lcd, std::int32_t y, const CharReport& r) {
    const std::int32_t first = kMargin + kFrame;
    const auto block = [&](int i) { return first + i * kBlockStep; };
    // The sign stands past the block, its frame and a gap: after block 0 at column 3 that is 3 +
    // 16 + 1 + 1 = 21.
    const auto op = [&](int i, char c) { lcd.DrawAsciiChar(block(i) + kJamoGlyphWidth + kFrame + kGap, y, static_cast<unsigned char>(c)); };
    for (int i = 0; i < kBlocksPerRow; ++i) DrawFrame(lcd, block(i), y);
    PlotBankGlyph(lcd, block(0), y, r.glyphs.initialGlyph);
    op(0, '+');
    PlotBankGlyph(lcd, block(1), y, r.glyphs.vowelGlyph);
    // Without a final, the third frame stays empty and its plus sign is left out.
    if (r.glyphs.finalGlyph != kNoGlyph) {
        op(1, '+');
        PlotBankGlyph(lcd, block(2), y, r.glyphs.finalGlyph);
    }
    op(2, '=');
    lcd.DrawHangulChar(block(3), y, r.johab);
}

}  // namespace

void DrawSheet(CellModel& sheet, const std::vector<CharReport>& reports) {
    const std::vector<const CharReport*> rows = SheetRows(reports);
    // The rows are counted before the matrix is set, because the panel must have its full height
    // before anything is drawn.
    sheet.SetMatrix(SheetRowsHeight(rows.size()), kSheetCols, kSheetPitch);
    std::int32_t y = kMargin + kFrame;
    for (const CharReport* r : rows) {
        DrawSheetRow(sheet, y, *r);
        y += kRowHeight + kRowGap;
    }
}

plat::Size SheetPixelSize(const std::vector<CharReport>& reports) {
    // One pixel more than cells times pitch each way: 106 columns at pitch 6 make 637 pixels.
    return {kSheetCols * kSheetPitch + 1, SheetRowsHeight(SheetRows(reports).size()) * kSheetPitch + 1};
}

plat::PixelBuffer RenderSheet(const std::vector<CharReport>& reports, const Look& look, int scale) {
    CellModel sheet;
    DrawSheet(sheet, reports);
    return PaintLook(sheet, look, scale);
}

}  // namespace render
