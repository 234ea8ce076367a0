// Plotting glyphs and walking strings into the matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "cells/demo.h"
#include "lcd_util/fonts.h"
#include "lcd_util/hangul.h"
#include "tests/panel_fixture.h"

using namespace lcdsim;

namespace {

// The cells of a glyph's bytes placed at (x0, y0), for any width.
CellSet GlyphCells(const std::uint8_t* bytes, int width, int x0, int y0) {
    CellSet cells;
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < 8; ++r)
                if (bytes[band * width + c] & (1 << r)) cells.insert({x0 + c, y0 + band * 8 + r});
    return cells;
}

CellSet AsciiCells(unsigned char code, int x0, int y0) {
    return GlyphCells(g_asciiFont + code * kAsciiGlyphBytes, kAsciiGlyphWidth, x0, y0);
}

CellSet HangulCells(std::uint16_t johab, int x0, int y0) {
    std::uint8_t glyph[kJamoGlyphBytes];
    ComposeHangul(johab, glyph);
    return GlyphCells(glyph, kJamoGlyphWidth, x0, y0);
}

CellSet Union(CellSet a, const CellSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

CellSet Inside(const CellSet& cells, int cols, int rows) {
    CellSet kept;
    for (auto c : cells)
        if (c.first >= 0 && c.second >= 0 && c.first < cols && c.second < rows) kept.insert(c);
    return kept;
}

void FillBox(LcdWnd& lcd, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) lcd.SetDot(x, y);
}

TEST(DrawAsciiChar, CapitalAIsOpaqueAndExact) {
    LcdWnd lcd;
    FillBox(lcd, 0, 0, 8, 16);
    lcd.DrawAsciiChar(0, 0, 'A');
    const CellSet lit = LitCells(lcd);
    EXPECT_EQ(lit.size(), 39u);
    EXPECT_EQ(lit, AsciiCells('A', 0, 0));
    EXPECT_TRUE(lit.count({3, 2}));  // the apex
}

TEST(DrawAsciiChar, CodesOutsideTheTableDrawNothing) {
    LcdWnd lcd;
    lcd.DrawAsciiChar(0, 0, 0x80);
    lcd.DrawAsciiChar(0, 0, 0x1FF);
    EXPECT_TRUE(LitCells(lcd).empty());
}

TEST(DrawHangulChar, BlankCodeDarkensTheWholeBlock) {
    LcdWnd lcd;
    FillBox(lcd, 4, 4, 16, 16);
    lcd.DrawHangulChar(4, 4, 0x8441);
    EXPECT_TRUE(LitCells(lcd).empty());
}

TEST(DrawHangulChar, GaIsTheOrOfItsTwoGlyphs) {
    LcdWnd lcd;
    lcd.DrawHangulChar(0, 0, 0x8861);
    const CellSet expected = Union(GlyphCells(g_hangulFont + 1 * kJamoGlyphBytes, 16, 0, 0),
                                   GlyphCells(g_hangulFont + 161 * kJamoGlyphBytes, 16, 0, 0));
    EXPECT_EQ(LitCells(lcd), expected);
    EXPECT_EQ(expected.size(), 50u);
}

TEST(DrawHangulChar, ClipsAtTheEdgesAndRedrawingRequestsNothing) {
    WindowedPanel panel;
    panel.lcd.DrawHangulChar(248, 120, 0xD3B7);  // 힝, half outside right and bottom
    EXPECT_EQ(LitCells(panel.lcd), Inside(HangulCells(0xD3B7, 248, 120), 256, 128));
    panel.lcd.DrawHangulChar(-8, -8, 0x8861);
    EXPECT_EQ(Inside(LitCells(panel.lcd), 8, 8), Inside(HangulCells(0x8861, -8, -8), 256, 128));
    panel.Settle();
    panel.lcd.DrawHangulChar(248, 120, 0xD3B7);
    EXPECT_TRUE(panel.lcd.PendingUpdate().IsEmpty());
}

struct StringCase {
    const char* name;
    const char* text;
    int x, y;
    CellSet expected;
};

TEST(DrawString, WalksAsciiAndTwoByteCharactersWithTheirAdvances) {
    const StringCase cases[] = {
        {"empty", "", 0, 0, {}},
        {"digit, full stop, syllable", "1.\xB0\xA1", 0, 0,
         Union(Union(AsciiCells('1', 0, 0), AsciiCells('.', 8, 0)), HangulCells(0x8861, 16, 0))},
        {"lead byte with an ASCII trail is one blank character", "\xB0" "AB", 0, 0,
         AsciiCells('B', 16, 0)},
        {"symbols draw as empty boxes", "\xA1\xA1" "1", 0, 0, AsciiCells('1', 16, 0)},
        {"line feed is a glyph, not a new line", "\n1", 0, 0,
         Union(AsciiCells('\n', 0, 0), AsciiCells('1', 8, 0))},
        {"a lone lead byte before the end draws nothing", "1\xB0", 0, 0, AsciiCells('1', 0, 0)},
        {"straddling the right edge", "AB", 250, 0,
         Inside(Union(AsciiCells('A', 250, 0), AsciiCells('B', 258, 0)), 256, 128)},
        {"negative start", "AB", -4, -3,
         Inside(Union(AsciiCells('A', -4, -3), AsciiCells('B', 4, -3)), 256, 128)},
        {"far right and down", "AB", INT32_MAX - 3, INT32_MAX - 3, {}},
    };
    for (const StringCase& c : cases) {
        LcdWnd lcd;
        lcd.DrawString(c.x, c.y, c.text);
        EXPECT_EQ(LitCells(lcd), c.expected) << c.name;
    }
}

TEST(DrawString, TwoByteCharactersReplaceWhatTheirBoxHeld) {
    LcdWnd lcd;
    FillBox(lcd, 0, 0, 40, 16);
    lcd.DrawString(0, 0, "\xA1\xA1" "\xB0" "A");
    // Both boxes dark; columns 32-39 keep their cells.
    EXPECT_EQ(Inside(LitCells(lcd), 32, 16), CellSet{});
    EXPECT_EQ(LitCells(lcd).size(), 8u * 16u);
}

TEST(DrawString, NeverReadsPastTheTerminator) {
    // The lead byte is the last byte of the buffer before the terminator;
    // the sanitizer build would catch a read beyond.
    char* text = new char[2]{'\xB0', '\0'};
    LcdWnd lcd;
    lcd.DrawString(0, 0, text);
    EXPECT_TRUE(LitCells(lcd).empty());
    delete[] text;
}

TEST(Demonstration, TextsSpanTheDefaultMatrixAndNothingWraps) {
    // On a wider matrix the Korean line ends exactly at column 256.
    LcdWnd wide;
    wide.SetMatrix(128, 400, 2);
    wide.DrawString(0, 0, kDemoKoreanLine);
    int rightmost = -1;
    for (auto [x, y] : LitCells(wide)) rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 240);
    EXPECT_LT(rightmost, 256);

    LcdWnd lcd;
    DrawDemoTexts(lcd);
    for (auto [x, y] : LitCells(lcd)) EXPECT_LT(y, 32) << "text stays on its two lines";
    // The ASCII line shows its first 32 characters.
    LcdWnd ascii;
    ascii.DrawString(0, 16, kDemoAsciiLine);
    CellSet expected;
    for (int i = 0; i < 32; ++i)
        expected = Union(expected, AsciiCells(static_cast<unsigned char>(kDemoAsciiLine[i]), 8 * i, 16));
    EXPECT_EQ(LitCells(ascii), expected);
}

TEST(Demonstration, FiguresLightOnlyAndTheLineStopsShort) {
    LcdWnd lcd;
    DrawDemoTexts(lcd);
    const CellSet texts = LitCells(lcd);
    DrawDemoFigures(lcd);
    const CellSet all = LitCells(lcd);
    for (const auto& cell : texts) EXPECT_TRUE(all.count(cell));
    for (int x = 30; x < 120; ++x) EXPECT_EQ(lcd.CellAt(x, 40), 1) << x;
    EXPECT_EQ(lcd.CellAt(120, 40), 0);
    EXPECT_EQ(lcd.CellAt(0, 40), 1);   // the circle touches column 0
    EXPECT_EQ(lcd.CellAt(30, 70), 1);  // and row 70
}

}  // namespace

namespace {

// Glyphs are written a row at a time; the rule they must keep is the
// cell-by-cell one: SetDot for each set glyph bit, ClearDot for each clear
// one, inside the matrix only. `reference` is plotted that way.
void PlotCellByCell(LcdWnd& reference, const std::uint8_t* glyph, int width, int x0, int y0) {
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < width; ++c)
            for (int r = 0; r < 8; ++r) {
                const int x = x0 + c, y = y0 + band * 8 + r;
                if (glyph[band * width + c] & (1 << r))
                    reference.SetDot(x, y);
                else
                    reference.ClearDot(x, y);
            }
}

std::vector<std::pair<int, int>> Differences(const LcdWnd& a, const LcdWnd& b) {
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < a.Rows(); ++y)
        for (int x = 0; x < a.Cols(); ++x)
            if (a.CellAt(x, y) != b.CellAt(x, y)) cells.push_back({x, y});
    return cells;
}

bool Covered(const LcdWnd& lcd, int x, int y) {
    const int p = lcd.DotSize();
    const plat::Rect square{x * p, y * p, x * p + p, y * p + p};
    for (const plat::Rect& r : lcd.PendingUpdate().Rects())
        if (r.Contains(square)) return true;
    return false;
}

}  // namespace

// Random glyphs at random places (many cut by an edge, some wholly outside)
// over random cells: the same cells as the cell-by-cell rule, and the one
// request per glyph covers every changed cell's square, or nothing is
// requested when nothing changed.
TEST(GlyphRows, MatchTheCellByCellRuleAndRequestTheChangedCells) {
    std::mt19937 random(12);
    for (int trial = 0; trial < 800; ++trial) {
        plat::HeadlessBackend backend;
        LcdWnd lcd, reference;
        // Sparse or dense prior content, the same in both.
        const int density = static_cast<int>(random() % 3);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x)
                if (density != 0 && random() % (density == 1 ? 16 : 2) == 0) {
                    lcd.SetDot(x, y);
                    reference.SetDot(x, y);
                }
        backend.CreateTopLevel(lcd, {0, 0, 513, 257});
        { plat::PaintContext validate(&lcd); }  // nothing pending before the glyph
        std::vector<Cell> previous;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) previous.push_back(lcd.CellAt(x, y));
        const int x = static_cast<int>(random() % 300) - 24;
        const int y = static_cast<int>(random() % 170) - 24;
        if (random() % 2 == 0) {
            const auto code = static_cast<unsigned char>(random() % 128);
            lcd.DrawAsciiChar(x, y, code);
            PlotCellByCell(reference, g_asciiFont + code * kAsciiGlyphBytes, kAsciiGlyphWidth, x, y);
        } else {
            // Initial fields 0-23, the whole domain.
            const auto code = static_cast<std::uint16_t>(random() % (24 << 10) | 0x8000 | (random() & 0x3FF));
            std::uint8_t glyph[kJamoGlyphBytes];
            ComposeHangul(code, glyph);
            lcd.DrawHangulChar(x, y, code);
            PlotCellByCell(reference, glyph, kJamoGlyphWidth, x, y);
        }
        ASSERT_TRUE(Differences(lcd, reference).empty()) << "trial " << trial << " at " << x << "," << y;
        int changed = 0;
        for (int cy = 0; cy < 128; ++cy)
            for (int cx = 0; cx < 256; ++cx)
                if (lcd.CellAt(cx, cy) != previous[static_cast<std::size_t>(cy * 256 + cx)]) {
                    ++changed;
                    ASSERT_TRUE(Covered(lcd, cx, cy)) << "trial " << trial << " cell " << cx << "," << cy;
                }
        EXPECT_EQ(lcd.PendingUpdate().IsEmpty(), changed == 0) << "trial " << trial;
        EXPECT_LE(lcd.PendingUpdate().Rects().size(), 1u);
    }
}

// A string asks once for the box of all the cells it changed.
TEST(GlyphRows, DrawStringRequestsOneBoxForTheWholeLine) {
    WindowedPanel panel;
    panel.lcd.DrawString(8, 4, "A\xB0\xA1" "b");  // A 가 b
    EXPECT_EQ(panel.backend.PaintRequests(), 2);  // creation, then the string
    ASSERT_EQ(panel.Pending().size(), 1u);
    const plat::Rect box = panel.Pending().front();
    CellSet lit = LitCells(panel.lcd);
    int left = 256, right = 0, top = 128, bottom = 0;
    for (auto [x, y] : lit) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
    }
    EXPECT_EQ(box, (plat::Rect{left * 2, top * 2, right * 2, bottom * 2}));
}
