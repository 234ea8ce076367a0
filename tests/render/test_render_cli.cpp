// lcdsim-render as a program: golden scripts and exports, the two text
// paths, the composition view, looks, and what it says when used wrongly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/explain.h"
#include "render/explain_sheet.h"
#include "formats/looks.h"
#include "tests/panel_fixture.h"
#include "tests/render/render_cli.h"
#include "formats/writers.h"
#include "tests/support/files.h"
#include "tests/support/render_readers.h"

using namespace lcdsim;

namespace {

namespace fs = std::filesystem;

// The golden inputs and expected outputs sit here and are only read by these tests. What a run
// writes goes under a bare file name and is read back through File(), so a golden file and its
// fresh copy can share a name.
const fs::path kData = fs::path(LCDSIM_TEST_DATA);

using render_cli::Outcome;
using render_cli::ReadFile;
using render_cli::WriteFile;

// Adds nothing to its base. GoogleTest wants one fixture class per suite, so deriving an empty
// class gives these tests a suite name of their own while other files derive theirs from the same
// base.
class RenderCli : public render_cli::RenderCliTest {};

TEST_F(RenderCli, GoldenScriptsGiveTheirCellMaps) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(kData)) {
        if (entry.path().extension() != ".lcd") continue;
        // A script takes part by having a .cells file beside it with the same stem; a script
        // without one is passed over, so adding a pair of files adds a case with no change here.
        const fs::path cells = fs::path(entry.path()).replace_extension(".cells");
        if (!fs::exists(cells)) continue;
        const Outcome run = Render({"--cells", "-", entry.path().string()});
        EXPECT_EQ(run.status, 0) << entry.path() << run.err;
        EXPECT_EQ(run.out, ReadFile(cells)) << entry.path();
        ++checked;
    }
    // The loop would pass with nothing checked if the directory were empty or the extensions
    // changed, so a floor is set. More pairs may be added freely, but dropping below seven fails.
    EXPECT_GE(checked, 7);
}

// The exports of export.lcd, checked byte for byte against files that the
// export tests read back and compile.
TEST_F(RenderCli, ExportsMatchTheGoldenFiles) {
    // The second column does double duty: it names the file the run writes and the golden file in
    // kData it is compared with.
    const struct {
        const char* format;
        const char* golden;
    } exports[] = {
        {"pages", "export.pages"}, {"ks0108", "export.ks0108"}, {"rows", "export.rows"},
        {"xbm", "export.xbm"},     {"pbm", "export.pbm"},       {"c", "export_glyphs.h"},
    };
    // One run writes all six exports, so the test also covers repeated --export options. The name
    // ends up inside the C and XBM text, so it has to be the one the golden files were made with.
    std::vector<std::string> args = {"--name", "glyphs", (kData / "export.lcd").string()};
    for (const auto& e : exports) {
        args.push_back("--export");
        args.push_back(e.format);
        args.push_back(e.golden);
    }
    const Outcome run = Render(args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& e : exports) EXPECT_EQ(ReadFile(File(e.golden)), ReadFile(kData / e.golden)) << e.format;
    // --export pbm and --pbm are two ways to the same bytes.
    EXPECT_EQ(ReadFile(File("export.pbm")), Render({"--pbm", "-", (kData / "export.lcd").string()}).out);

    // Standard output serves too, and FILE may look like an option.
    const Outcome out = Render({"--export", "ks0108", "-", (kData / "export.lcd").string()});
    EXPECT_EQ(out.out, ReadFile(kData / "export.ks0108"));
}

TEST_F(RenderCli, UnicodeComposesWhatTheDialogDrawsAsBoxes) {
    // The script gives columns before rows, while SetMatrix below takes rows before columns. Two
    // glyphs of 16 by 16 cells fill this panel exactly.
    const std::string script = "matrix 32 16 1\ntext 0 0 \"똠햏\"\n";
    const Outcome dialog = Render({"--cells", "-"}, script);
    ASSERT_EQ(dialog.status, 0) << dialog.err;
    // The boxes are empty, so the whole cell map is dark.
    EXPECT_EQ(dialog.out.find('#'), std::string::npos);

    const Outcome unicode = Render({"--unicode", "--cells", "-"}, script);
    ASSERT_EQ(unicode.status, 0) << unicode.err;
    // The expected panel is composed straight from the Johab codes, without any Unicode
    // conversion, so a wrong mapping of either syllable shows up as different cells.
    LcdWnd expected;
    expected.SetMatrix(16, 32, 1);
    expected.DrawHangulChar(0, 0, 0x99B1);
    expected.DrawHangulChar(16, 0, 0xD09D);
    EXPECT_EQ(unicode.out, formats::FormatCells(expected));
    // Without this, two blank panels would agree and the comparison above would prove nothing.
    EXPECT_NE(unicode.out.find('#'), std::string::npos);
}

TEST_F(RenderCli, ExplanationGoesFirstOnStandardOutput) {
    // The panel is a single row high, so it shows just the top row of the A. That row is dark and
    // text overwrites what lies beneath it, which is why the dot at (0, 0) is gone from the
    // expected map.
    const std::string script = "matrix 8 1 1\ndot 0 0\nexplain \"똠\"\ntext 0 0 \"A\"\n";
    const Outcome run = Render({"--cells", "-"}, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "<stdin>:3: explain (CP949, as the dialog draws it)\n"
              "  \"똠\"  U+B620  bytes 8C 63  CP949 extension 8C63  empty box, Johab 8441  glyphs 0|182  "
              "KS X 1001: no (--unicode composes it)\n"
              "........\n");
    const Outcome all = Render({"--explain", "--unicode"}, script);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(all.out.find("<stdin>:3: explain (--unicode"), std::string::npos);
    EXPECT_NE(all.out.find("Johab 99B1"), std::string::npos);
    EXPECT_NE(all.out.find("<stdin>:4: text (--unicode"), std::string::npos);
}

// The zeros stand for "not a PNG", so a bad file fails the size comparison.
struct PngSize {
    std::uint32_t width = 0, height = 0;
};

// The size in a PNG's header, which follows the 8-byte signature and the
// IHDR chunk's length and type.
PngSize SizeOfPng(const std::string& png) {
    // PNG numbers are big-endian: the bytes 00 00 00 51 give 81. The cast to unsigned char matters
    // where char is signed, since a byte of 0x80 or more would otherwise be sign-extended and
    // spoil the higher bits.
    const auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png.at(at + i));
        return v;
    };
    // Width and height occupy bytes 16 to 23, hence at least 24 bytes. The comparison starts at 1
    // because the signature's first byte is not a letter.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {};
    return {be32(16), be32(20)};
}

TEST_F(RenderCli, ExplainSheetIsAPngOfTheExplainedCharacters) {
    const Outcome run = Render({"--unicode", "--scale", "2", "--explain-png", "sheet.png"}, "explain \"똠A햏똠\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The expected size is that of a sheet for two syllables, although the script explains four
    // characters: the A and the second 똠 must add nothing to the sheet.
    const plat::Size size = render::SheetPixelSize(testsupport::ExplainUnicode("똠햏"));
    const PngSize png = SizeOfPng(ReadFile(File("sheet.png")));
    EXPECT_EQ(png.width, 2u * static_cast<unsigned>(size.cx));
    EXPECT_EQ(png.height, 2u * static_cast<unsigned>(size.cy));
    // The explanation still goes to standard output.
    EXPECT_NE(run.out.find("Johab D09D"), std::string::npos);
}

TEST_F(RenderCli, PngsArePaintedInTheLookAndScaleAsked) {
    const std::string script = "matrix 20 18 2\ntext 0 0 \"A\"\ndot 19 17\n";
    LcdWnd lcd;
    lcd.SetMatrix(18, 20, 2);
    lcd.DrawString(0, 0, "A");
    lcd.SetDot(19, 17);
    // The expected picture is painted and encoded in-process from the same panel, so this checks
    // that the options reach the painter, not what a look is like. FindLook's result is
    // dereferenced directly, so each name listed has to be a known look.
    for (const char* look : {"window", "stn-yellow-green", "stn-blue", "oled-white", "oled-blue", "oled-yellow-blue"})
        for (const int scale : {1, 3}) {
            const Outcome run = Render({"--look", look, "--scale", std::to_string(scale), "--png", "-"}, script);
            ASSERT_EQ(run.status, 0) << run.err;
            std::string expected, error;
            ASSERT_TRUE(formats::EncodePng(formats::PaintLook(lcd, *formats::FindLook(look, lcd), scale), expected, error));
            EXPECT_EQ(run.out, expected) << look << " " << scale;
        }
    // Without --look, the window's own picture.
    std::string window, error;
    ASSERT_TRUE(formats::EncodePng(formats::PaintLook(lcd, formats::WindowLook(lcd), 1), window, error));
    EXPECT_EQ(Render({"--png", "-"}, script).out, window);
}

TEST_F(RenderCli, UsageErrorsSayWhatWasExpected) {
    // The messages leave out the program name in front and the help hint behind, which the loop
    // adds. Values such as "2x" check that a number with trailing characters is refused rather
    // than cut short.
    const struct {
        std::vector<std::string> args;
        std::string script;
        std::string message;
    } cases[] = {
        {{"--export", "bmp", "x"}, "", "expected an --export FORMAT (pages, ks0108, rows, xbm, pbm, c, png), got \"bmp\""},
        {{"--export", "pages"}, "", "expected a FILE after --export pages"},
        {{"--export"}, "", "expected a FORMAT and a FILE after --export"},
        {{"--export", "c", "a.h", "--name", "2x"}, "",
         "expected a C identifier (letters, digits and _, not starting with a digit) for --name, got \"2x\""},
        {{"--export", "c", "a.h", "--name", "char"}, "", "expected a --name that is not a C keyword, got \"char\""},
        {{"--export", "pages", "a.bin", "--name", "logo"}, "", "expected --export c or --export xbm with --name"},
        {{"--look", "amber", "--png", "a.png"}, "",
         "expected a --look (window, stn-yellow-green, stn-blue, oled-white, oled-blue, oled-yellow-blue), got \"amber\""},
        {{"--look", "oled-blue"}, "", "expected --png, --explain-png or --term with --look"},
        {{"--scale", "2", "--cells", "-"}, "", "expected --png, --explain-png or --diff-png with --scale"},
        {{"--scale", "0", "--png", "a.png"}, "", "expected a --scale from 1 to 16, got \"0\""},
        {{"--scale", "2x", "--png", "a.png"}, "", "expected a --scale from 1 to 16, got \"2x\""},
        {{"--png", "a.png", "--export", "pages", "a.png"}, "", "expected each output FILE once, got a.png twice"},
    };
    for (const auto& c : cases) {
        const Outcome run = Render(c.args, c.script);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, "lcdsim-render: " + c.message + " (see --help)\n");
        EXPECT_TRUE(run.out.empty()) << c.message;
    }
}

TEST_F(RenderCli, ScriptProblemsNameTheScriptAndLine) {
    WriteFile(File("bad.lcd"), "clear\n# fine\ntext 0 0 \"ok \xC3(\"\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bad.lcd"}, std::vector<std::string>{"--unicode", "bad.lcd"}}) {
        const Outcome run = Render(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "lcdsim-render: bad.lcd:3: expected UTF-8 text in the string, got the malformed byte 0xC3 at column 14\n");
    }
    // A text command without --explain leaves nothing to put on the sheet, so the run fails and
    // creates no file.
    const Outcome sheet = Render({"--explain-png", "s.png"}, "text 0 0 \"a\"\n");
    EXPECT_EQ(sheet.status, 2);
    EXPECT_EQ(sheet.err,
              "lcdsim-render: <stdin>: expected an explain command, or --explain and a text command, for --explain-png\n");
    EXPECT_FALSE(fs::exists(File("s.png")));
}

TEST_F(RenderCli, APictureTooLargeToScaleWritesNothing) {
    // At pitch 1 the picture is 1281 by 1025 pixels, and scale 16 makes that 20496 by 16400, about
    // 336 million. The page export would be possible by itself, yet it must not appear either. The
    // status is 1, not the 2 of a usage error.
    const Outcome run = Render({"--scale", "16", "--png", "big.png", "--export", "pages", "p.bin"}, "matrix 1280 1024 1\n");
    EXPECT_EQ(run.status, 1);
    // rfind with position 0 is a test for a prefix, which leaves the end of the message open.
    EXPECT_EQ(run.err.rfind("lcdsim-render: big.png: expected a picture of at most 134217728 pixels", 0), 0u)
        << run.err;
    EXPECT_FALSE(fs::exists(File("big.png")));
    EXPECT_FALSE(fs::exists(File("p.bin")));
}

TEST_F(RenderCli, HelpNamesEveryOptionLookAndFormat) {
    const Outcome run = Render({"--help"});
    ASSERT_EQ(run.status, 0);
    // The trailing spaces count: "--explain " is not satisfied by "--explain-png", nor "c   " by
    // just any letter c.
    for (const char* word :
         {"--cells", "--pbm", "--png", "--export FORMAT FILE", "--name", "--look", "--scale", "--unicode", "--explain ",
          "--explain-png", "explain \"STRING\"", "pages", "ks0108", "rows", "xbm", "c   ", "window", "stn-yellow-green",
          "stn-blue", "oled-white", "oled-blue", "oled-yellow-blue", "Examples:"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

}  // namespace
