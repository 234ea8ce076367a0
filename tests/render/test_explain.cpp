// The composition view: what each character of a text is drawn from, on
// the dialog's CP949 path and on the --unicode path, the printed lines, and
// the enlarged sheet.
#include <gtest/gtest.h>

#include <string>

#include "lcd_util/cp949.h"
#include "lcd_util/unicode_hangul.h"
#include "render/explain.h"
#include "render/explain_script.h"
#include "render/explain_sheet.h"
#include "lcd_util/fonts.h"
#include "tests/panel_fixture.h"
#include "tests/support/render_readers.h"
#include "render/script.h"

using namespace lcdsim;

namespace {

using render::CharKind;
using render::CharReport;

// Converts to CP949 first, so the report is that of the dialog's path. A wrong count is recorded,
// and an empty result becomes a default report so that the caller can go on.
CharReport OneCp949(const std::string& utf8) {
    const auto reports = testsupport::ExplainCp949(Utf8ToCp949(utf8));
    EXPECT_EQ(reports.size(), 1u) << utf8;
    return reports.empty() ? CharReport{} : reports[0];
}

// Passes the bytes on unconverted, which lets a test hand in malformed UTF-8 too.
CharReport OneUnicode(const std::string& utf8) {
    const auto reports = testsupport::ExplainUnicode(utf8);
    EXPECT_EQ(reports.size(), 1u) << utf8;
    return reports.empty() ? CharReport{} : reports[0];
}

// The glyph numbers follow from letter and set: an initial is 20 * set + letter, a vowel 160 + 22
// * set + letter, a final 248 + 28 * set + letter. For 각 with sets 5, 2 and 0 and letter 1 in each
// place that gives 101, 205 and 249. The Johab code packs a set top bit and three 5-bit fields:
// 0x8862 is 1, 00010, 00011, 00010.
TEST(Explain, WorkedCompositionsNameTheirJohabCodeAndGlyphs) {
    const struct {
        const char* text;
        std::uint16_t johab;
        int initial, vowel, final;  // glyph numbers, -1 for no final glyph
    } cases[] = {
        {"가", 0x8861, 1, 161, -1},   {"고", 0x89A1, 21, 169, -1},  {"구", 0x8A81, 41, 174, -1},
        {"의", 0xB781, 72, 202, -1},  {"위", 0xB6E1, 92, 199, -1},  {"각", 0x8862, 101, 205, 249},
        {"힝", 0xD3B7, 119, 247, 297}, {"글", 0x8B69, 121, 223, 340}, {"꽃", 0x8DB9, 122, 235, 355},
        {"쾅", 0xC5D7, 156, 214, 269}, {"ㄱ", 0x8841, 1, 160, -1},   {"ㄳ", 0x8444, 0, 226, 251},
        {"ㅏ", 0x8461, 0, 183, -1},   {"ㅘ", 0x85C1, 60, 192, -1},
    };
    // All these characters are in KS X 1001, so the two paths have to agree on code and glyphs.
    for (const auto& c : cases)
        for (const CharReport& r : {OneCp949(c.text), OneUnicode(c.text)}) {
            EXPECT_EQ(r.kind, CharKind::Hangul) << c.text;
            EXPECT_TRUE(r.InKsHangul()) << c.text;
            EXPECT_EQ(r.johab, c.johab) << c.text;
            EXPECT_EQ(r.glyphs.initialGlyph, c.initial) << c.text;
            EXPECT_EQ(r.glyphs.vowelGlyph, c.vowel) << c.text;
            EXPECT_EQ(r.glyphs.finalGlyph, c.final) << c.text;
        }
}

// Both syllables have a CP949 extension code but none in KS X 1001. The dialog path falls back to
// Johab 0x8441, whose three fields hold the fill codes 1, 2 and 1, so no letter is drawn. The
// Unicode path composes the syllable without going through KS.
TEST(Explain, SyllablesOutsideKsX1001AreBoxesExceptOnTheUnicodePath) {
    for (const char* text : {"똠", "햏"}) {
        const CharReport dialog = OneCp949(text);
        EXPECT_EQ(dialog.kind, CharKind::Box) << text;
        EXPECT_EQ(dialog.area, render::CodeArea::Extension) << text;
        EXPECT_EQ(dialog.johab, 0x8441) << text;
        const CharReport unicode = OneUnicode(text);
        EXPECT_EQ(unicode.kind, CharKind::Hangul) << text;
        EXPECT_FALSE(unicode.InKsHangul()) << text;
        EXPECT_NE(unicode.johab, 0x8441) << text;
    }
    // 0x99B1 splits into a set top bit and the fields 6, 13 and 17: initial ㄸ, vowel ㅗ, final ㅁ.
    EXPECT_EQ(OneUnicode("똠").johab, 0x99B1);
    EXPECT_EQ(OneUnicode("햏").johab, 0xD09D);
}

TEST(Explain, PrintsEveryPartOfTheComposition) {
    // The bytes shown are those of the path's own encoding: two CP949 bytes for the dialog, three
    // UTF-8 bytes for a syllable with --unicode. The last part of a line tells how the other path
    // would treat an extension syllable.
    const struct {
        const char* name;
        CharReport report;
        std::string line;
    } cases[] = {
        {"KS syllable with a final", OneCp949("각"),
         "\"각\"  U+AC01  bytes B0 A2  KS B0A2  Johab 8862  initial ㄱ 1 set 5  vowel ㅏ 1 set 2  "
         "final ㄱ 1 set 0  glyphs 101|205|249  KS X 1001: yes"},
        {"extension syllable, dialog", OneCp949("똠"),
         "\"똠\"  U+B620  bytes 8C 63  CP949 extension 8C63  empty box, Johab 8441  glyphs 0|182  "
         "KS X 1001: no (--unicode composes it)"},
        {"extension syllable, unicode", OneUnicode("햏"),
         "\"햏\"  U+D58F  bytes ED 96 8F  CP949 extension C164  Johab D09D  initial ㅎ 19 set 5  "
         "vowel ㅐ 2 set 3  final ㅎ 27 set 2  glyphs 119|228|331  KS X 1001: no (the dialog draws an empty box)"},
        {"lone final cluster", OneCp949("ㄳ"),
         "\"ㄳ\"  U+3133  bytes A4 A3  KS A4A3  Johab 8444  initial none  vowel none  final ㄳ 3 set 0  "
         "glyphs 0|226|251  KS X 1001: yes"},
        {"KS symbol", OneCp949("★"),
         "\"★\"  U+2605  bytes A1 DA  KS A1DA  empty box, Johab 8441  glyphs 0|182  KS X 1001: yes, not Hangul"},
        {"no CP949 code", OneUnicode("\xF0\x9F\x98\x80"),
         "\"\xF0\x9F\x98\x80\"  U+1F600  bytes F0 9F 98 80  KS none  empty box, Johab 8441  glyphs 0|182  "
         "KS X 1001: no"},
        {"ASCII", OneCp949("A"), "\"A\"  U+0041  byte 41  ASCII glyph 41"},
        {"control byte", OneCp949("\t"), "\"\\x09\"  U+0009  byte 09  ASCII glyph 09"},
        {"malformed UTF-8", OneUnicode("\xC3"), "byte C3  malformed UTF-8: empty box  glyphs 0|182"},
        {"lone lead byte", testsupport::ExplainCp949("\xB0").at(0),
         "byte B0  lead byte with no trail byte: the walk ends, nothing drawn"},
    };
    for (const auto& c : cases) EXPECT_EQ(render::FormatReport(c.report), c.line) << c.name;
}

TEST(Explain, WalksAsTheDrawingDoes) {
    // A zero byte ends both walks; a lone lead byte ends the CP949 walk.
    EXPECT_EQ(testsupport::ExplainCp949(std::string("a\0b", 3)).size(), 1u);
    // The length is passed because a string built from the literal alone would end at the zero
    // byte and never test the walk.
    EXPECT_EQ(testsupport::ExplainUnicode(std::string("a\0b", 3)).size(), 1u);
    EXPECT_EQ(testsupport::ExplainCp949("a\xB0").back().kind, CharKind::Incomplete);
    // A lead byte takes any trail byte, as KsToJohab does.
    const auto pair = testsupport::ExplainCp949("\xB0" "A");
    // The literal is split before the A because a hex escape takes in each hex digit that follows.
    // The two bytes make one character, a box, and not a box followed by an ASCII A.
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].kind, CharKind::Box);
    // Each maximal malformed part is one box, as DrawUnicodeString draws it.
    const auto bad = testsupport::ExplainUnicode("\xED\xA0\x80" "\xEA\xB0");
    // ED can't be followed by A0 in UTF-8, as that would encode a surrogate, so ED, A0 and 80 are
    // three separate parts. EA B0 is the valid beginning of a three-byte character and counts as
    // one: four in all.
    ASSERT_EQ(bad.size(), 4u);
    for (const CharReport& r : bad) EXPECT_EQ(r.kind, CharKind::Malformed);
}

// The report as the renderer streams it.
std::string Explanation(const render::ScriptExplainer& explainer) {
    // Joins the pieces as they arrive, so the tests don't depend on how Write divides its output.
    std::string text;
    explainer.Write([&](std::string_view line) { text.append(line); });
    return text;
}

TEST(Explain, ScriptExplanationHeadsEachStringWithItsLine) {
    const render::ParsedScript script =
        render::ParseScript("text 0 0 \"가\"\n\nexplain \"A\"\nexplain \"\"\n", {}, render::TextPath::Unicode);
    ASSERT_FALSE(script.error);
    // With false as the last argument only explain commands are reported; with true the text
    // commands are as well. An empty string still gets its heading, with no character lines under
    // it.
    const render::ScriptExplainer only(script.commands, "s.lcd", render::TextPath::Unicode, false);
    EXPECT_TRUE(only.Any());
    EXPECT_EQ(Explanation(only),
              "s.lcd:3: explain (--unicode: every modern syllable composed)\n"
              "  \"A\"  U+0041  byte 41  ASCII glyph 41\n"
              "s.lcd:4: explain (--unicode: every modern syllable composed)\n");
    const render::ScriptExplainer all(script.commands, "s.lcd", render::TextPath::Unicode, true);
    EXPECT_EQ(Explanation(all).rfind("s.lcd:1: text (--unicode", 0), 0u);
    ASSERT_EQ(all.SheetReports().size(), 1u);  // ASCII is not drawn on the sheet
    EXPECT_EQ(all.SheetReports()[0].bytes, "가");

    // Without an explain command there is nothing to report unless all strings are asked for.
    const render::ParsedScript plain = render::ParseScript("text 0 0 \"가\"");
    EXPECT_FALSE(render::ScriptExplainer(plain.commands, "s.lcd", render::TextPath::Cp949, false).Any());
    EXPECT_EQ(Explanation(render::ScriptExplainer(plain.commands, "<stdin>", render::TextPath::Cp949, true)),
              "<stdin>:1: text (CP949, as the dialog draws it)\n"
              "  \"가\"  U+AC00  bytes B0 A1  KS B0A1  Johab 8861  initial ㄱ 1 set 0  vowel ㅏ 1 set 0  "
              "final none  glyphs 1|161  KS X 1001: yes\n");
}

TEST(Explain, TheSheetKeepsTheFirstOfEachCharacterUpToItsBound) {
    // Every syllable of the KS block twice: the sheet keeps each once, in
    // order, and stops at its bound.
    std::string text;
    // Consecutive code points make twice as many distinct characters as the sheet holds, so the
    // bound is reached halfway through the first copy of the text.
    for (char32_t c = 0xAC00; c < 0xAC00 + 2 * render::kMaxSheetChars; ++c) text += EncodeUtf8(c);
    const render::ParsedScript script =
        render::ParseScript("explain \"" + text + text + "\"\n", {}, render::TextPath::Unicode);
    ASSERT_FALSE(script.error);
    const render::ScriptExplainer explainer(script.commands, "s.lcd", render::TextPath::Unicode, false);
    // Asserted, since the loop below takes the i-th report to be the i-th syllable from U+AC00.
    ASSERT_EQ(explainer.SheetReports().size(), static_cast<std::size_t>(render::kMaxSheetChars));
    for (std::size_t i = 0; i < explainer.SheetReports().size(); ++i)
        EXPECT_EQ(explainer.SheetReports()[i].codePoint, 0xAC00 + i);
}

// The cells of a 16x16 block of `lcd` at (x, y).
CellSet Block(const LcdWnd& lcd, int x, int y) {
    // Cells are stored relative to the block's corner, so blocks from different places and panels
    // can be compared directly.
    CellSet cells;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (lcd.CellAt(x + c, y + r) == 1) cells.insert({c, r});
    return cells;
}

// Reads the glyph straight from the font, independently of the drawing code. The first 16 bytes
// hold rows 0 to 7, the next 16 rows 8 to 15, one byte a column with bit 0 on top: column 3, row
// 10 is bit 2 of byte 19. The pairs are column and row, as in Block.
CellSet BankGlyph(int number) {
    CellSet cells;
    const std::uint8_t* glyph = g_hangulFont + number * kJamoGlyphBytes;
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            if (glyph[(r / 8) * 16 + c] & (1u << (r % 8))) cells.insert({c, r});
    return cells;
}

TEST(ExplainSheet, ShowsEachDistinctCharacterItsGlyphsAndTheResult) {
    // Blocks at columns 3, 31, 59 and 87 of rows 3, 23, ...
    LcdWnd sheet;
    // The ASCII A is left out and the second 각 is not repeated, which leaves two rows: 각 and 똠.
    render::DrawSheet(sheet, testsupport::ExplainUnicode("각A각똠"));
    EXPECT_EQ(sheet.Cols(), 106);
    // Each row is a 16-cell block with a frame cell above and below, 18 in all, with two cells
    // before, between and after. That makes 42 rows and puts the second block at row 3 + 20 = 23.
    EXPECT_EQ(sheet.Rows(), 2 + 18 + 2 + 18 + 2);
    EXPECT_EQ(sheet.DotSize(), render::kSheetPitch);
    // From left to right the blocks are initial, vowel, final and the composed result.
    EXPECT_EQ(Block(sheet, 3, 3), BankGlyph(101));
    EXPECT_EQ(Block(sheet, 31, 3), BankGlyph(205));
    EXPECT_EQ(Block(sheet, 59, 3), BankGlyph(249));
    LcdWnd drawn;
    drawn.DrawHangulChar(0, 0, 0x8862);
    EXPECT_EQ(Block(sheet, 87, 3), Block(drawn, 0, 0));
    // Drawn over the first character at the same place, so the comparison also relies on
    // DrawHangulChar replacing the whole block.
    drawn.DrawHangulChar(0, 0, 0x99B1);
    EXPECT_EQ(Block(sheet, 87, 23), Block(drawn, 0, 0));
    // The dotted frame lies outside the block.
    EXPECT_EQ(sheet.CellAt(2, 2), 1);
    // The frame runs one cell outside the block, from (2, 2) to (19, 19). Its dark cell beside a
    // lit corner shows that it is dotted, not solid.
    EXPECT_EQ(sheet.CellAt(3, 2), 0);
    EXPECT_EQ(sheet.CellAt(19, 19), 1);

    const plat::Size size = render::SheetPixelSize(testsupport::ExplainUnicode("각A각똠"));
    EXPECT_EQ(size, (plat::Size{106 * 6 + 1, 42 * 6 + 1}));
    // With no characters just the four margin rows remain, at full width. The size in pixels is
    // cells times the pitch of 6, plus one: 637 by 25 here, 637 by 253 above.
    EXPECT_EQ(render::SheetPixelSize({}), (plat::Size{106 * 6 + 1, 4 * 6 + 1}));
}

TEST(ExplainSheet, ABoxHasBlankComponentsAndNoFinal) {
    LcdWnd sheet;
    render::DrawSheet(sheet, testsupport::ExplainCp949(Utf8ToCp949("똠")));
    // The box's glyphs 0 and 182 are blank and it has no final, so all four blocks stay dark, the
    // result included.
    for (const int x : {3, 31, 59, 87}) EXPECT_TRUE(Block(sheet, x, 3).empty()) << x;
}

}  // namespace
