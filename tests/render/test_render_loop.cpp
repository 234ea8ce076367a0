// The firmware developer's loop through lcdsim-render: frames brought in,
// golden frames compared, the terminal preview, and scripts of frames.
#include <string>
#include <vector>

#include "formats/export.h"
#include "formats/writers.h"
#include "tests/render/render_cli.h"

using namespace lcdsim;

namespace {

using render_cli::Outcome;
using render_cli::ReadFile;
using render_cli::WriteFile;
namespace fs = std::filesystem;

// Ends with a newline so that tests can append commands. Twelve rows are not a multiple of eight,
// so the page formats have a partly filled second page: 2 * 40 = 80 bytes, against 12 * 5 = 60 for
// formats packed by rows.
const std::string kScript = "matrix 40 12 3\ntext 0 0 \"Hi\"\ncircle 30 6 5\n";

// A PNG of one pixel per cell, lit cells black.
std::string CellPng(const std::string& cellMap) {
    std::vector<std::string> lines;
    // Each line has to end in a newline, the last one too: if find returned npos, end + 1 would
    // wrap to 0 and the loop would start over.
    for (std::size_t at = 0; at < cellMap.size();) {
        const std::size_t end = cellMap.find('\n', at);
        lines.push_back(cellMap.substr(at, end - at));
        at = end + 1;
    }
    // The first line sets the width, so the map must have at least one line and none shorter than
    // the first.
    plat::PixelBuffer pixels(static_cast<std::int32_t>(lines[0].size()), static_cast<std::int32_t>(lines.size()));
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x)
            pixels.Row(y)[x] = lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 0 : 0xFFFFFF;
    std::string png, error;
    // A function that returns a value cannot use ASSERT, so a failed encoding is reported here and
    // the caller goes on with whatever is in png.
    EXPECT_TRUE(formats::EncodePng(pixels, png, error)) << error;
    return png;
}

// The exports are made by a call from the tests that need them, not in SetUp, so the terminal and
// usage tests do without the extra run.
class RenderLoop : public render_cli::RenderCliTest {
protected:
    // The script's cell map, and its exports in every format.
    std::string WriteExports() {
        WriteFile(File("s.lcd"), kScript);
        // The endings are chosen with care: --expect takes the format from them, so renaming
        // s.pages or s.h would break the tests that compare against these files.
        const Outcome run = Render({"--cells", "cells.txt", "--export", "pages", "s.pages", "--export", "ks0108",
                                    "s.ks0108", "--export", "rows", "s.rows", "--export", "xbm", "s.xbm", "--export",
                                    "pbm", "s.pbm", "--export", "c", "s.h", "s.lcd"});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string cells = ReadFile(File("cells.txt"));
        // This PNG is not one the program painted. It has one pixel per cell and no grid, so it
        // serves as a frame to import whose size in pixels is its size in cells.
        WriteFile(File("s.png"), CellPng(cells));
        return cells;
    }
};

TEST_F(RenderLoop, ImportingAnExportGivesBackItsCells) {
    const std::string cells = WriteExports();
    const struct {
        const char* format;
        const char* file;
    } imports[] = {{"pages", "s.pages"}, {"ks0108", "s.ks0108"}, {"rows", "s.rows"}, {"xbm", "s.xbm"},
                   {"pbm", "s.pbm"},     {"c", "s.h"},           {"png", "s.png"}};
    for (const auto& i : imports) {
        std::vector<std::string> args = {"--import", i.format, i.file, "--cells", "-"};
        // These three layouts are bare bytes, so the size has to come from the command line. The
        // other formats carry theirs, and giving --size with them is a usage error.
        if (std::string(i.format) == "pages" || std::string(i.format) == "ks0108" || std::string(i.format) == "rows")
            args.insert(args.end(), {"--size", "40x12"});
        // Without a script, the frame alone is the panel; standard input is not read.
        const Outcome run = Render(args, "dot 0 11\n");
        EXPECT_EQ(run.status, 0) << i.format << ": " << run.err;
        EXPECT_EQ(run.out, cells) << i.format;
    }
    // From standard input, and with a script drawn over it.
    WriteFile(File("more.lcd"), "dot 0 11\n");
    // Standard input carries the frame here, so the script has to come from a file.
    const Outcome over = Render({"--import", "pbm", "-", "--cells", "-", "more.lcd"}, ReadFile(File("s.pbm")));
    ASSERT_EQ(over.status, 0) << over.err;
    std::string expected = cells;
    // A row of the cell map is 40 cells and a newline, 41 characters, so 11 * 41 is the first cell
    // of row 11, the one more.lcd lights.
    expected[11 * 41] = '#';
    EXPECT_EQ(over.out, expected);
    // The panel keeps its pitch: the construction's 2.
    const Outcome png = Render({"--import", "pbm", "s.pbm", "--png", "-"});
    // The script's pitch of 3 is not in the PBM, so the picture is 40 * 2 + 1 by 12 * 2 + 1
    // pixels. The length is passed explicitly because the literal starts with a zero byte, which
    // would otherwise end it.
    EXPECT_EQ(png.out.substr(16, 8), std::string("\0\0\0\x51\0\0\0\x19", 8));  // 81 x 25 pixels
}

TEST_F(RenderLoop, AFrameThatCannotBeReadIsAnErrorNamingItsFile) {
    WriteExports();
    const std::string pbm = ReadFile(File("s.pbm"));
    // Loses one raster byte and keeps the header, so the reader knows how much to expect: 60
    // bytes, of which 59 are there.
    WriteFile(File("short.pbm"), pbm.substr(0, pbm.size() - 1));
    // The plain-text kind of PBM, with three digits where two rows of two need four.
    WriteFile(File("short1.pbm"), "P1\n2 2\n0 1\n1\n");
    const std::string png = ReadFile(File("s.png"));
    WriteFile(File("broken.png"), png.substr(0, png.size() / 2));
    // Seventeen rows need three pages, so 40 * 3 = 120 bytes are expected, while the file's twelve
    // rows gave 80. Messages that end in an open bracket are compared up to there, leaving the
    // detail that follows free.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--import", "pages", "s.pages", "--size", "40x17"},
         "s.pages: expected 120 bytes (pages of 40 x 17 cells), got 80"},
        {{"--import", "pbm", "short.pbm"}, "short.pbm: expected 60 raster bytes for 40 x 12 cells, got 59 (the file is truncated)"},
        {{"--import", "pbm", "short1.pbm"}, "short1.pbm: expected 4 raster digits for 2 x 2 cells, got 3 (the file is truncated)"},
        {{"--import", "png", "broken.png"}, "broken.png: expected a whole PNG picture ("},
        {{"--import", "png", "s.pbm"}, "s.pbm: expected a PNG picture ("},
        {{"--import", "xbm", "none.xbm"}, "none.xbm: cannot open: No such file or directory"},
        {{"--import", "pbm", "."}, ".: cannot read: Is a directory"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--cells", "out.txt"});
        const Outcome run = Render(args);
        EXPECT_EQ(run.status, 2) << c.message;
        // 15 is the length of "lcdsim-render: ". Cutting the output to the expected length makes
        // this a prefix test.
        EXPECT_EQ(run.err.substr(0, 15 + c.message.size()), "lcdsim-render: " + c.message) << run.err;
        // A frame that cannot be read stops the run before any output, so no file is left that
        // might pass for a result.
        EXPECT_FALSE(fs::exists(File("out.txt")));
    }
}

TEST_F(RenderLoop, ExpectPassesEqualFramesAndReportsDifferences) {
    WriteExports();
    // No format is named on the command line; the file's ending decides it, for the raw layouts
    // too, which take their size from the panel.
    for (const char* golden : {"s.pbm", "s.png", "s.pages", "s.xbm", "s.h", "s.rows", "s.ks0108"}) {
        const Outcome run = Render({"--expect", golden, "s.lcd"});
        EXPECT_EQ(run.status, 0) << golden << ": " << run.err;
        EXPECT_EQ(run.err, "") << golden;
    }
    // One cell off: exit 1, the report, and every output still written.
    WriteFile(File("off.lcd"), kScript + "toggle 39 11\n");
    const Outcome off = Render({"--expect", "s.pbm", "--cells", "got.txt", "off.lcd"});
    EXPECT_EQ(off.status, 1);
    EXPECT_EQ(off.err, "lcdsim-render: s.pbm: 1 cell differs within column 39, row 11; (39, 11) lit, expected dark\n");
    EXPECT_TRUE(fs::exists(File("got.txt")));

    // Other sizes, for a format that carries its size and for a raw layout.
    WriteFile(File("wide.lcd"), "matrix 41 12 3\n");
    // A PNG has its own size, so the report can name both. Raw pages have just a length: 41
    // columns on two pages take 82 bytes and the file has 80, so the report speaks of bytes
    // instead.
    const Outcome wide = Render({"--expect", "s.png", "wide.lcd"});
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err, "lcdsim-render: s.png: different size: the panel is 41 x 12 cells, the expected frame 40 x 12\n");
    const Outcome raw = Render({"--expect", "s.pages", "wide.lcd"});
    EXPECT_EQ(raw.status, 1);
    EXPECT_EQ(raw.err, "lcdsim-render: s.pages: different size: the panel's 41 x 12 cells take 82 bytes of pages, "
                       "the file has 80\n");

    // A golden frame that cannot be read is not a difference but an error.
    const Outcome missing = Render({"--expect", "gone.pbm", "s.lcd"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "lcdsim-render: gone.pbm: cannot open: No such file or directory\n");
}

TEST_F(RenderLoop, DiffPngMarksTheDifferencesInTheWindowsLook) {
    WriteExports();
    WriteFile(File("off.lcd"), kScript + "toggle 0 0\ntoggle 1 0\n");
    const Outcome run = Render({"--expect", "s.pbm", "--diff-png", "diff.png", "--scale", "2", "off.lcd"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string png = ReadFile(File("diff.png"));
    ASSERT_GT(png.size(), 24u);
    // In decimal the header says 242 by 74: the script's pitch of 3 sets the picture's size and
    // --scale doubles it.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\xF2\0\0\0\x4A", 8));  // (40*3+1)*2 by (12*3+1)*2
    // Written when the frames are equal too, so it never shows an older run.
    const Outcome same = Render({"--expect", "s.pbm", "--diff-png", "diff.png", "s.lcd"});
    EXPECT_EQ(same.status, 0) << same.err;
    // The second run goes to the same name and has no differences to mark, so the bytes must have
    // changed.
    EXPECT_NE(ReadFile(File("diff.png")), png);
}

TEST_F(RenderLoop, TermDrawsHalfBlocksWithoutColourOffATerminal) {
    // One character stands for two rows. Row 0 is lit throughout and gives upper halves, and the
    // dot at (2, 1) turns its character into a full block. Row 2 has no partner and is drawn as an
    // upper half by itself.
    const Outcome run = Render({"--term"}, "matrix 8 3 1\nline 0 0 8 0\ndot 2 1\ndot 7 2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\u2580\u2580\u2588\u2580\u2580\u2580\u2580\u2580\n       \u2580\n");
    // Scaled to the width; --look is taken, but colour only goes to a terminal.
    const Outcome narrow = Render({"--term", "--term-width", "3", "--look", "oled-blue"}, "matrix 8 3 1\ndot 7 2\n");
    ASSERT_EQ(narrow.status, 0) << narrow.err;
    EXPECT_EQ(narrow.out, "  \u2580\n");
    // Without --term-width and off a terminal, 80 columns.
    const Outcome wide = Render({"--term"}, "matrix 81 1 1\ndot 80 0\n");
    EXPECT_EQ(wide.out, std::string(40, ' ') + "\u2580\n");
}

TEST_F(RenderLoop, FramesGoToNumberedFilesAndAreExpectedAsASet) {
    // The dot after the last frame command belongs to no frame, so it must not produce a fourth
    // file. The frames build on one another, as nothing clears the panel between them.
    const std::string script = "matrix 8 2 1\ndot 0 0\nframe\ndot 1 1\nframe\nline 0 1 8 1\nframe\ndot 7 0\n";
    WriteFile(File("f.lcd"), script);
    const Outcome run = Render({"--png", "shot.png", "--export", "pbm", "golden.pbm", "--term", "f.lcd"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"shot-001.png", "shot-002.png", "shot-003.png", "golden-001.pbm", "golden-002.pbm",
                             "golden-003.pbm"})
        EXPECT_TRUE(fs::exists(File(name))) << name;
    // The plain name is just a pattern: the number goes in before the extension, and counting
    // starts at 001.
    EXPECT_FALSE(fs::exists(File("shot.png")));
    EXPECT_FALSE(fs::exists(File("shot-004.png")));
    // Frames are separated by an empty line. The third has a full block at column 0, where the
    // first frame's dot is still lit above the new line.
    EXPECT_EQ(run.out, "\u2580       \n\n\u2580\u2584      \n\n\u2588\u2584\u2584\u2584\u2584\u2584\u2584\u2584\n");
    // Seven header bytes and one byte per row of eight cells. The leftmost cell is the highest
    // bit, so 0x80 is (0, 0) and 0x40 is (1, 1).
    EXPECT_EQ(ReadFile(File("golden-002.pbm")), std::string("P4\n8 2\n\x80\x40", 9));

    EXPECT_EQ(Render({"--expect", "golden.pbm", "f.lcd"}).status, 0);
    // One frame off: the report names its file.
    WriteFile(File("g.lcd"), "matrix 8 2 1\ndot 0 0\nframe\nframe\nline 0 1 8 1\nframe\n");
    const Outcome off = Render({"--expect", "golden.pbm", "--diff-png", "d.png", "g.lcd"});
    EXPECT_EQ(off.status, 1);
    EXPECT_EQ(off.err,
              "lcdsim-render: golden-002.pbm: 1 cell differs within column 1, row 1; (1, 1) dark, expected lit\n");
    // Both files belong to frames that match, so a difference picture is written for equal frames
    // too.
    EXPECT_TRUE(fs::exists(File("d-001.png")) && fs::exists(File("d-003.png")));
    // An expected frame beyond the script's last is a difference; a missing one an error.
    WriteFile(File("golden-004.pbm"), ReadFile(File("golden-003.pbm")));
    const Outcome extra = Render({"--expect", "golden.pbm", "f.lcd"});
    EXPECT_EQ(extra.status, 1);
    EXPECT_EQ(extra.err, "lcdsim-render: golden-004.pbm: an expected frame the script does not make: it has 3 frames\n");
    // golden-004.pbm is still there and would give status 1 by itself; the frame that is now
    // missing must take precedence with 2.
    fs::remove(File("golden-002.pbm"));
    EXPECT_EQ(Render({"--expect", "golden.pbm", "f.lcd"}).status, 2);

    // Each frame in a file of its own: standard output serves only --term.
    const Outcome out = Render({"--cells", "-", "f.lcd"});
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(out.err, "lcdsim-render: expected a FILE for --cells, not -, as the script has frame commands (each "
                       "frame goes to a numbered file)\n");
}

TEST_F(RenderLoop, UsageErrorsOfTheNewOptions) {
    // The test creates none of the files named here, so the messages have to come from checking
    // the arguments, not from opening a file. That includes the clashes, where one name is given
    // for both reading and writing.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--import", "bmp", "x"}, "expected an --import FORMAT (pages, ks0108, rows, xbm, pbm, c, png), got \"bmp\""},
        {{"--import", "pbm"}, "expected a FILE after --import pbm"},
        {{"--import", "pages", "a.bin"}, "expected --size WxH with --import pages, whose bytes carry no size"},
        {{"--import", "pbm", "a.pbm", "--size", "8x8"}, "expected --import pages, ks0108 or rows with --size"},
        {{"--size", "8by8"}, "expected a --size WxH of at most 1280x1024 cells, got \"8by8\""},
        {{"--expect", "golden.bmp"},
         "expected an --expect FILE ending in one of .pages, .ks0108, .rows, .xbm, .pbm, .h, .png, which names its "
         "format, got \"golden.bmp\""},
        {{"--diff-png", "d.png"}, "expected --expect with --diff-png"},
        {{"--expect", "g.pbm", "--diff-png", "--scale", "2"},
         "expected a FILE after --diff-png, got \"--scale\", which looks like an option; to name a file that begins "
         "with '-', write ./--scale"},
        {{"--expect", "g.pbm", "--diff-png", "g.pbm"}, "expected g.pbm to be read or written, not both"},
        {{"--expect", "g.pbm", "--export", "pbm", "g.pbm"}, "expected g.pbm to be read or written, not both"},
        {{"--term-width", "40"}, "expected --term with --term-width"},
        {{"--term", "--term-width", "0"}, "expected a --term-width from 1 to 4096, got \"0\""},
        {{"--import", "pbm", "-", "-"}, "expected standard input for one of --import and SCRIPT, not both"},
    };
    for (const auto& c : cases) {
        const Outcome run = Render(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, "lcdsim-render: " + c.message + " (see --help)\n");
    }
    const Outcome help = Render({"--help"});
    // The space in "--term " keeps "--term-width" from satisfying it, so both options have to be
    // described.
    for (const char* word : {"--import FORMAT FILE", "--size WxH", "--expect FILE", "--diff-png FILE", "--term ",
                             "--term-width N", "frame ", "png "})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace
