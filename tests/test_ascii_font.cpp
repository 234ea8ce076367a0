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

namespace {

using Bytes = std::array<std::uint8_t, kAsciiGlyphBytes>;

std::span<const std::uint8_t> glyphBytes(int code) {
    return {g_asciiFont + code * kAsciiGlyphBytes, static_cast<std::size_t>(kAsciiGlyphBytes)};
}

std::vector<std::string> glyphRows(int code) {
    return fontsrc::unpackGlyph(glyphBytes(code), kAsciiGlyphWidth);
}

bool rowLit(const std::vector<std::string>& rows, int row) {
    return rows[static_cast<std::size_t>(row)].find('#') != std::string::npos;
}

bool columnLit(const std::vector<std::string>& rows, int col) {
    for (const auto& row : rows) {
        if (row[static_cast<std::size_t>(col)] == '#') return true;
    }
    return false;
}

int firstLitRow(const std::vector<std::string>& rows) {
    for (int row = 0; row < kGlyphRows; ++row) {
        if (rowLit(rows, row)) return row;
    }
    return -1;
}

int lastLitRow(const std::vector<std::string>& rows) {
    for (int row = kGlyphRows - 1; row >= 0; --row) {
        if (rowLit(rows, row)) return row;
    }
    return -1;
}

std::string glyphName(int code) {
    std::string name = fontsrc::formatGlyphNumber(code, fontsrc::GlyphNumbering::Hex);
    if (code > 0x20 && code < 0x7F) name += std::string(" '") + static_cast<char>(code) + "'";
    return name;
}

std::string lettersAndDigits() {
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
        const auto actual = glyphBytes(fixed.code);
        EXPECT_TRUE(std::equal(actual.begin(), actual.end(), fixed.bytes.begin())) << glyphName(fixed.code);
    }
}

TEST(AsciiFont, OnlyNullAndSpaceAreBlank) {
    std::set<int> blank;
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto bytes = glyphBytes(code);
        if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) blank.insert(code);
    }
    EXPECT_EQ(blank, (std::set<int>{0x00, 0x20}));
}

TEST(AsciiFont, OnlyInverseBulletAndInverseCircleFillAllRows) {
    std::set<int> fullHeight;
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto rows = glyphRows(code);
        if (firstLitRow(rows) == 0 && lastLitRow(rows) == kGlyphRows - 1) fullHeight.insert(code);
    }
    EXPECT_EQ(fullHeight, (std::set<int>{0x08, 0x0A}));
}

TEST(AsciiFont, WideSymbolsReachIntoTheGapColumn) {
    for (const int code : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x0A, 0x2A, 0x5F}) {
        EXPECT_TRUE(columnLit(glyphRows(code), kAsciiGlyphWidth - 1)) << glyphName(code);
    }
}

TEST(AsciiFont, LettersAndDigitsKeepTheGapColumnAndOuterRowsDark) {
    for (const char c : lettersAndDigits()) {
        const auto rows = glyphRows(c);
        EXPECT_FALSE(columnLit(rows, kAsciiGlyphWidth - 1)) << glyphName(c);
        for (const int row : {0, 1, kGlyphRows - 1}) EXPECT_FALSE(rowLit(rows, row)) << glyphName(c) << " row " << row;
        EXPECT_TRUE(rowLit(rows, 11)) << glyphName(c) << " does not stand on row 11";
    }
}

TEST(AsciiFont, CapitalsAndDigitsSpanRowsTwoToEleven) {
    for (const char c : lettersAndDigits()) {
        if (c >= 'a' && c <= 'z') continue;
        const auto rows = glyphRows(c);
        EXPECT_EQ(firstLitRow(rows), 2) << glyphName(c);
        EXPECT_EQ(lastLitRow(rows), c == 'Q' ? 13 : 11) << glyphName(c);
    }
}

TEST(AsciiFont, SmallLettersKeepXHeightAscendersAndDescenders) {
    const std::string_view xHeight = "acegmnopqrsuvwxyz";
    const std::string_view descending = "gjpqy";
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto rows = glyphRows(c);
        const bool shortLetter = xHeight.find(c) != std::string_view::npos;
        const bool isT = c == 't';  // short ascender, below the full height
        if (shortLetter) {
            EXPECT_EQ(firstLitRow(rows), 5) << glyphName(c);
        } else if (isT) {
            EXPECT_GT(firstLitRow(rows), 2) << glyphName(c);
            EXPECT_LT(firstLitRow(rows), 5) << glyphName(c);
        } else {
            EXPECT_EQ(firstLitRow(rows), 2) << glyphName(c);
        }
        const bool descends = descending.find(c) != std::string_view::npos;
        EXPECT_EQ(lastLitRow(rows), descends ? 14 : 11) << glyphName(c);
    }
}

TEST(AsciiFont, GeneratedTableHoldsExactlyTheSourceArt) {
    const std::string path = std::string(LCD_FONT_DIR) + "/ascii.txt";
    const auto parsed = fontsrc::parseFontSource(testsupport::ReadFile(path), fontsrc::asciiLayout());
    ASSERT_FALSE(parsed.error) << fontsrc::formatSourceError(path, *parsed.error);
    ASSERT_EQ(parsed.glyphs.size(), static_cast<std::size_t>(kAsciiGlyphCount));
    for (int code = 0; code < kAsciiGlyphCount; ++code) {
        const auto& glyph = parsed.glyphs[static_cast<std::size_t>(code)];
        EXPECT_EQ(glyphRows(code), glyph.rows) << glyphName(code);
        EXPECT_FALSE(glyph.description.empty()) << glyphName(code) << " has no name";
    }
}

}  // namespace
