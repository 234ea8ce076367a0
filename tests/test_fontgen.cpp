// The font source reader: what it accepts, every fault it must reject with
// the line to fix, and the band packing it shares with the glyph tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/fontgen/font_source.h"
#include "lcd_util/fonts.h"
#include "tests/support/glyph_rows.h"

using namespace lcdsim;

namespace {

using fontsrc::GlyphNumbering;
using fontsrc::SourceLayout;
using Lines = std::vector<std::string>;

// Three glyphs keep the sources short while still having a first, a middle
// and a last glyph.
const SourceLayout kHexLayout{0x00, 3, kAsciiGlyphWidth, GlyphNumbering::Hex};
// Starting at 160 instead of 0 leaves room for a number below the range, and makes the third glyph
// 162.
const SourceLayout kDecimalLayout{160, 3, kJamoGlyphWidth, GlyphNumbering::Decimal};

// Line numbers of the sample source (1-based):
//   1 comment, 2 header 0, 3-18 rows, 19 blank,
//   20 header 1, 21-36 rows, 37 blank, 38 header 2, 39-54 rows.
constexpr int kHeader1Line = 20;
// These follow from what SampleLines writes: a glyph takes one header and sixteen rows, plus a
// blank line before the next, so headers sit 18 lines apart, at 2, 20 and 38, and the last row is
// 38 + 16 = 54. Change the sample and these constants must move with it.
constexpr int kFirstRowOfGlyph1 = 21;
constexpr int kHeader2Line = 38;
constexpr int kLastLine = 54;

// Lights one cell per row, shifted by glyph and row, so neighbouring rows differ and a dropped or
// misplaced row shows. At width 8, glyph 1 lights column 1 in row 0 and wraps to column 0 in row
// 7.
std::string ArtRow(int width, int glyph, int row) {
    std::string text(static_cast<std::size_t>(width), '.');
    text[static_cast<std::size_t>((glyph + row) % width)] = '#';
    return text;
}

Lines SampleLines(const SourceLayout& layout) {
    Lines lines{"# sample source"};
    for (int i = 0; i < layout.glyphCount; ++i) {
        if (i > 0) lines.emplace_back("");
        const int number = layout.firstGlyph + i;
        lines.push_back("glyph " + fontsrc::FormatGlyphNumber(number, layout.numbering) + " sample " +
                        std::to_string(i));
        // The art depends on the position i, not on the glyph number, so glyph 162 of the decimal
        // layout is drawn as glyph 2.
        for (int row = 0; row < kGlyphRows; ++row) lines.push_back(ArtRow(layout.width, i, row));
    }
    return lines;
}

// Ends each line with eol, the last one included; no lines at all give an empty string, which is
// the empty file case below.
std::string Join(const Lines& lines, const std::string& eol = "\n") {
    std::string text;
    for (const auto& line : lines) text += line + eol;
    return text;
}

TEST(FontSource, ReadsEveryGlyphWithItsNumberDescriptionAndRows) {
    const Lines lines = SampleLines(kHexLayout);
    const auto parsed = fontsrc::ParseFontSource(Join(lines), kHexLayout);
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->expected;
    ASSERT_EQ(parsed.glyphs.size(), 3u);
    EXPECT_EQ(parsed.glyphs[1].number, 1);
    EXPECT_EQ(parsed.glyphs[1].description, "sample 1");
    const Lines glyph1Rows(lines.begin() + kFirstRowOfGlyph1 - 1, lines.begin() + kFirstRowOfGlyph1 - 1 + kGlyphRows);
    EXPECT_EQ(parsed.glyphs[1].rows, glyph1Rows);
}

TEST(FontSource, AcceptsCrLfCommentsAndBlanksBetweenGlyphs) {
    Lines lines = SampleLines(kDecimalLayout);
    lines.insert(lines.begin() + kHeader1Line - 1, {"# between glyphs", "   ", "#"});
    lines.push_back("# trailing comment");
    lines.push_back("");
    const auto parsed = fontsrc::ParseFontSource(Join(lines, "\r\n"), kDecimalLayout);
    ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->expected;
    EXPECT_EQ(parsed.glyphs.size(), 3u);
    EXPECT_EQ(parsed.glyphs[2].number, 162);
    // A carriage return left on the row would make this comparison fail.
    EXPECT_EQ(parsed.glyphs[2].rows.front(), ArtRow(kJamoGlyphWidth, 2, 0));
}

// One way to break a sample: spoil edits the lines in place, and line is the 1-based line the
// reader must report, counted after the edit.
struct MalformedSource {
    const char* fault;
    const SourceLayout* layout;
    std::function<void(Lines&)> spoil;
    int line;
};

// These helpers take 1-based line numbers, like the error reports. Erasing or inserting renumbers
// all that follows, so a case with two erasures works from the bottom up.
void SetLine(Lines& lines, int number, std::string text) { lines[static_cast<std::size_t>(number - 1)] = std::move(text); }
void EraseLine(Lines& lines, int number) { lines.erase(lines.begin() + number - 1); }
void InsertLine(Lines& lines, int before, std::string text) { lines.insert(lines.begin() + before - 1, std::move(text)); }

const MalformedSource kMalformed[] = {
    {"a glyph skipped", &kHexLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 0x02 two"); }, kHeader1Line},
    {"a glyph repeated", &kHexLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 0x00 again"); }, kHeader1Line},
    {"the first glyph missing", &kHexLayout, [](Lines& l) { SetLine(l, 2, "glyph 0x01 one"); }, 2},
    {"a number past the range", &kHexLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 0x7F"); }, kHeader1Line},
    {"a decimal number in a hex file", &kHexLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 1 one"); },
     kHeader1Line},
    {"a three-digit hex number", &kHexLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 0x001"); },
     kHeader1Line},
    {"a hex number in a decimal file", &kDecimalLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph 0xA1"); },
     kHeader1Line},
    {"a number below the range", &kDecimalLayout, [](Lines& l) { SetLine(l, 2, "glyph 0 zero"); }, 2},
    {"a huge number", &kDecimalLayout, [](Lines& l) { SetLine(l, 2, "glyph 99999999999"); }, 2},
    {"a header without a number", &kDecimalLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyph"); },
     kHeader1Line},
    {"a misspelt header", &kDecimalLayout, [](Lines& l) { SetLine(l, kHeader1Line, "glyf 161"); }, kHeader1Line},
    // The blank line after the glyph, now its sixteenth row, is the first wrong line.
    {"a glyph one row short", &kHexLayout, [](Lines& l) { EraseLine(l, kFirstRowOfGlyph1); }, kHeader2Line - 2},
    {"a glyph one row short before the next header", &kHexLayout,
     [](Lines& l) {
         EraseLine(l, kHeader2Line - 1);
         EraseLine(l, kFirstRowOfGlyph1);
     },
     kHeader2Line - 2},
    {"a glyph one dark row long", &kHexLayout, [](Lines& l) { InsertLine(l, kHeader1Line - 1, "........"); },
     kHeader1Line - 1},
    {"a glyph one lit row long", &kHexLayout, [](Lines& l) { InsertLine(l, kHeader1Line - 1, "########"); },
     kHeader1Line - 1},
    {"a row a cell short", &kHexLayout, [](Lines& l) { SetLine(l, 25, "......."); }, 25},
    {"a row a cell long", &kDecimalLayout, [](Lines& l) { SetLine(l, 25, std::string(17, '.')); }, 25},
    {"a row with trailing space", &kHexLayout, [](Lines& l) { SetLine(l, 25, "....... "); }, 25},
    {"a row with a foreign character", &kHexLayout, [](Lines& l) { SetLine(l, 25, "...o...."); }, 25},
    {"an empty line inside the rows", &kHexLayout, [](Lines& l) { SetLine(l, 25, ""); }, 25},
    {"a comment inside the rows", &kHexLayout, [](Lines& l) { InsertLine(l, 25, "# note"); }, 25},
    {"text after the last glyph", &kHexLayout, [](Lines& l) { l.push_back("glyph 0x03 extra"); }, kLastLine + 1},
    {"the last glyph missing", &kHexLayout, [](Lines& l) { l.resize(kHeader2Line - 2); }, kHeader2Line - 1},
    {"the file ending inside a glyph", &kHexLayout, [](Lines& l) { l.resize(kHeader2Line + 5); },
     kHeader2Line + 6},
    {"an empty file", &kHexLayout, [](Lines& l) { l.clear(); }, 1},
};

TEST(FontSource, RejectsEachFaultAtTheLineToFix) {
    for (const auto& source : kMalformed) {
        Lines lines = SampleLines(*source.layout);
        source.spoil(lines);
        const auto parsed = fontsrc::ParseFontSource(Join(lines), *source.layout);
        // Stops at the first fault accepted, since the next checks read error.
        ASSERT_TRUE(parsed.error) << source.fault << " was accepted";
        EXPECT_EQ(parsed.error->line, source.line) << source.fault << ": " << parsed.error->expected;
        EXPECT_TRUE(parsed.error->expected.starts_with("expected")) << source.fault;
    }
}

TEST(FontSource, ErrorReadsAsFileColonLine) {
    EXPECT_EQ(fontsrc::FormatSourceError("font/x.txt", {12, "expected glyph 0x05"}),
              "font/x.txt:12: expected glyph 0x05");
}

// Lights one cell at a time: each must land in exactly one bit, in the byte
// of its band and column, and come back to the same cell.
void CheckSingleCells(int width) {
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int col = 0; col < width; ++col) {
            Lines rows(kGlyphRows, std::string(static_cast<std::size_t>(width), '.'));
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = '#';
            const auto bytes = fontsrc::PackGlyph(rows);
            // Leaves only this helper on a wrong size, before the loop indexes the bytes; the
            // other width is still checked.
            ASSERT_EQ(bytes.size(), static_cast<std::size_t>(2 * width));
            for (int i = 0; i < 2 * width; ++i) {
                // Bands of eight rows are stored one after the other, a byte per column, with the
                // band's top row in bit 0. At width 8, the cell in row 9, column 3 belongs to byte
                // 1 * 8 + 3 = 11, which must then hold 1 << 1 = 2.
                const bool owner = i == (row / kBandRows) * width + col;
                EXPECT_EQ(bytes[static_cast<std::size_t>(i)], owner ? 1u << (row % kBandRows) : 0u)
                    << "width " << width << " cell " << row << "," << col << " byte " << i;
            }
            EXPECT_EQ(testsupport::UnpackGlyph(bytes, width), rows);
        }
    }
}

TEST(GlyphPacking, EachCellMapsToItsOwnBitBothWays) {
    CheckSingleCells(kAsciiGlyphWidth);
    CheckSingleCells(kJamoGlyphWidth);
}

}  // namespace
