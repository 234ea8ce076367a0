// The generated ASCII table against the fixed glyphs, the metrics every
// letter and digit must keep, and the text source it was generated from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fontgen/font_source.h"
#include "lcd_util/fonts.h"
#include "tests/support/files.h"
#include "tests/support/glyph_rows.h"

using namespace lcdsim;

namespace {

using Bytes = std::array<std::uint8_t, kAsciiGlyphBytes>;

// The table holds the glyphs back to back in code order. The code is not checked, so it must lie
// between 0 and kAsciiGlyphCount - 1. The span looks into the table and copies nothing.
std::span<const std::uint8_t> GlyphBytes(int code) {
    return {g_asciiFont + code * kAsciiGlyphBytes, static_cast<std::size_t>(kAsciiGlyphBytes)};
}

std::vector<std::string> GlyphRows(int code) {
    return testsupport::UnpackGlyph(GlyphBytes(code), kAsciiGlyphWidth);
}

bool RowLit(const std::vector<std::string>& rows, int row) {
    return rows[static_cast<std::size_t>(row)].find('#') != std::string::npos;
}

bool ColumnLit(const std::vector<std::string>& rows, int col) {
    for (const auto& row : rows) {
        if (row[static_cast<std::size_t>(col)] == '#') return true;
    }
    return false;
}

// Gives -1 for a blank glyph, which no expected row number can match.
int FirstLitRow(const std::vector<std::string>& rows) {
    for (int row = 0; row < kGlyphRows; ++row) {
        if (RowLit(rows, row)) return row;
    }
    return -1;
}

int LastLitRow(const std::vector<std::string>& rows) {
    for (int row = kGlyphRows - 1; row >= 0; --row) {
        if (RowLit(rows, row)) return row;
    }
    return -1;
}

// Labels a failure with the glyph's hex number and, for printable codes other than the space, the
// character itself: 0x41 gets 'A' added, 0x01 gets nothing.
std::string GlyphName(int code) {
    std::string name = fontsrc::FormatGlyphNumber(code, fontsrc::GlyphNumbering::Hex);
    if (code > 0x20 && code < 0x7F) name += std::string(" '") + static_cast<char>(code) + "'";
    return name;
}

std::string LettersAndDigits() {
    std::string all;
    for (char c = 'A'; c <= 'Z'; ++c) all += c;
    for (char c = 'a'; c <= 'z'; ++c) all += c;
    for (char c = '0'; c <= '9'; ++c) all += c;
    return all;
}

struct FixedGlyph {
    int code;
    Bytes bytes;
};

// The bytes are written out here rather than taken from the font source, so a change to both the
// source and the table still shows up. An empty list fills the array with zeros, which makes the
// last two entries expect blank glyphs.
const FixedGlyph kFixedGlyphs[] = {
    {0x41, {0xE0, 0xF0, 0x98, 0x8C, 0x98, 0xF0, 0xE0, 0x00, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x0F, 0x0F, 0x00}},
    {0x31, {0x00, 0x10, 0x18, 0xFC, 0xFC, 0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0x0F, 0x0F, 0x08, 0x08, 0x00}},
    {0x67, {0xC0, 0xE0, 0x20, 0x20, 0xC0, 0xE0, 0x20, 0x00, 0x27, 0x6F, 0x48, 0x48, 0x7F, 0x3F, 0x00, 0x00}},
    {0x5F, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    {0x01, {0xF8, 0x04, 0x14, 0x04, 0x04, 0x14, 0x04, 0xF8, 0x07, 0x08, 0x09, 0x0B, 0x0B, 0x09, 0x08, 0x07}},
    {0x00, {}},
    {0x20, {}},
};

TEST(AsciiFont, FixedGlyphsMatchByteForByte) {
    for (const auto& fixed : kFixedGlyphs) {
        const auto actual = GlyphBytes(fixed.code);
        // std::equal takes its length from the first range alone; both ranges are kAsciiGlyphBytes
        // long, so the second is not overrun.
        EXPECT_TRUE(std::equal(actual.begin(), actual.end(), fixed.bytes.begin())) << GlyphName(fixed.code);
    }
}

TEST(AsciiFont, OnlyNullAndSpaceAreBlank) {
    std::set<int> blank;
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto bytes = GlyphBytes(code);
        if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) blank.insert(code);
    }
    // Comparing whole sets catches a glyph that lost its art as well as one of these two gaining
    // some, and the failure prints the codes.
    EXPECT_EQ(blank, (std::set<int>{0x00, 0x20}));
}

TEST(AsciiFont, OnlyInverseBulletAndInverseCircleFillAllRows) {
    std::set<int> fullHeight;
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto rows = GlyphRows(code);
        // A glyph counts when its first and last rows each have a lit cell. A blank one gives -1
        // for both and drops out.
        if (FirstLitRow(rows) == 0 && LastLitRow(rows) == kGlyphRows - 1) fullHeight.insert(code);
    }
    EXPECT_EQ(fullHeight, (std::set<int>{0x08, 0x0A}));
}

TEST(AsciiFont, WideSymbolsReachIntoTheGapColumn) {
    // These codes are the exceptions to the dark last column that the next test demands of letters
    // and digits.
    for (const int code : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x0A, 0x2A, 0x5F}) {
        EXPECT_TRUE(ColumnLit(GlyphRows(code), kAsciiGlyphWidth - 1)) << GlyphName(code);
    }
}

TEST(AsciiFont, LettersAndDigitsKeepTheGapColumnAndOuterRowsDark) {
    for (const char c : LettersAndDigits()) {
        const auto rows = GlyphRows(c);
        EXPECT_FALSE(ColumnLit(rows, kAsciiGlyphWidth - 1)) << GlyphName(c);
        for (const int row : {0, 1, kGlyphRows - 1}) EXPECT_FALSE(RowLit(rows, row)) << GlyphName(c) << " row " << row;
        // Row 11 is the baseline. It only has to hold a lit cell, not be the lowest lit row, so
        // letters that go on below it, such as g, pass too.
        EXPECT_TRUE(RowLit(rows, 11)) << GlyphName(c) << " does not stand on row 11";
    }
}

TEST(AsciiFont, CapitalsAndDigitsSpanRowsTwoToEleven) {
    for (const char c : LettersAndDigits()) {
        if (c >= 'a' && c <= 'z') continue;
        const auto rows = GlyphRows(c);
        EXPECT_EQ(FirstLitRow(rows), 2) << GlyphName(c);
        // Q is the one exception: its tail goes two rows below the baseline.
        EXPECT_EQ(LastLitRow(rows), c == 'Q' ? 13 : 11) << GlyphName(c);
    }
}

TEST(AsciiFont, SmallLettersKeepXHeightAscendersAndDescenders) {
    // The two lists are independent. A letter in both, such as p, must span rows 5 to 14, while j
    // is only in the second and must span rows 2 to 14. Letters in neither, apart from t, must
    // span rows 2 to 11.
    const std::string_view xHeight = "acegmnopqrsuvwxyz";
    const std::string_view descending = "gjpqy";
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto rows = GlyphRows(c);
        const bool shortLetter = xHeight.find(c) != std::string_view::npos;
        const bool isT = c == 't';  // short ascender, below the full height
        if (shortLetter) {
            EXPECT_EQ(FirstLitRow(rows), 5) << GlyphName(c);
        } else if (isT) {
            // Together the two bounds leave row 3 or 4 for the top of t.
            EXPECT_GT(FirstLitRow(rows), 2) << GlyphName(c);
            EXPECT_LT(FirstLitRow(rows), 5) << GlyphName(c);
        } else {
            EXPECT_EQ(FirstLitRow(rows), 2) << GlyphName(c);
        }
        const bool descends = descending.find(c) != std::string_view::npos;
        EXPECT_EQ(LastLitRow(rows), descends ? 14 : 11) << GlyphName(c);
    }
}

TEST(AsciiFont, GeneratedTableHoldsExactlyTheSourceArt) {
    const std::string path = std::string(LCD_FONT_DIR) + "/ascii.txt";
    const auto parsed = fontsrc::ParseFontSource(testsupport::ReadFile(path), fontsrc::AsciiLayout());
    // These two checks stop the test at once, because the loop below indexes the parsed glyphs by
    // code and needs all of them.
    ASSERT_FALSE(parsed.error) << fontsrc::FormatSourceError(path, *parsed.error);
    ASSERT_EQ(parsed.glyphs.size(), static_cast<std::size_t>(kAsciiGlyphCount));
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto& glyph = parsed.glyphs[static_cast<std::size_t>(code)];
        // The table's bytes are unpacked to text and compared with the drawn rows, so a mistake in
        // packing shows up as well as a stale table.
        EXPECT_EQ(GlyphRows(code), glyph.rows) << GlyphName(code);
        EXPECT_FALSE(glyph.description.empty()) << GlyphName(code) << " has no name";
    }
}

}  // namespace
