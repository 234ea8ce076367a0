// lcdsim-render --bus: a bus log replayed on a module, its outputs, its
// summary of ignored bytes, --bus-strict and --bus-explain.
#include <gtest/gtest.h>

#include "tests/render/render_cli.h"

namespace {

using render_cli::Outcome;

class BusRender : public render_cli::RenderCliTest {};

// An SSD1306 lit upright with a box in its top-left corner.
constexpr const char* kBox =
    "# init\n"
    "c AE 8D 14 20 00 A1 C8 AF\n"
    "c 21 00 03 22 00 00\n"
    "d 0F 09 09 0F\n";

// The picture kBox should give, one line of text a row. Each data byte is a column with its lowest
// bit on top: 0F lights rows 0 to 3 and 09 rows 0 and 3, so the four columns 0F 09 09 0F read as
// "####", "#..#", "#..#", "####".
std::string BoxCells(int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 4 && y < 4 && (x == 0 || x == 3 || y == 0 || y == 3);
            out += edge ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

TEST_F(BusRender, ReplaysTheLogOnTheModuleGlass) {
    render_cli::WriteFile(File("box.log"), kBox);
    const Outcome run = Render({"--bus", "ssd1306-128x64", "box.log", "--cells", "-", "--export", "pages", "box.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, BoxCells(128, 64));
    const std::string pages = render_cli::ReadFile(File("box.bin"));
    // 128 columns by 8 pages of 8 rows make 1024 bytes, one byte for each column of a page.
    ASSERT_EQ(pages.size(), 1024u);
    // The length is given because the fifth byte is zero and would otherwise end the string; it
    // shows that the column after the box is blank.
    EXPECT_EQ(pages.substr(0, 5), std::string("\x0F\x09\x09\x0F\x00", 5));

    // Standard input, and an --expect frame of what it showed.
    const Outcome again = Render({"--bus", "ssd1306-128x64", "-", "--expect", "box.bin.pbm", "--pbm", "box.pbm"}, kBox);
    EXPECT_EQ(again.status, 2);  // no such expected frame yet
    // Writes the frame that the next two runs compare with.
    ASSERT_EQ(Render({"--bus", "ssd1306-128x64", "-", "--pbm", "box.pbm"}, kBox).status, 0);
    const Outcome same = Render({"--bus", "ssd1306-128x64", "-", "--expect", "box.pbm"}, kBox);
    EXPECT_EQ(same.status, 0) << same.err;
    // kBox sets A1, and the added A0 reverses that column mapping, so the picture no longer
    // matches. A mismatch exits with 1, a missing expected frame with 2.
    const Outcome moved = Render({"--bus", "ssd1306-128x64", "-", "--expect", "box.pbm"}, std::string(kBox) + "c A0\n");
    EXPECT_EQ(moved.status, 1);
    EXPECT_NE(moved.err.find("cells differ"), std::string::npos) << moved.err;
}

TEST_F(BusRender, FramesAreNumberedAsForScripts) {
    // AE switches the display off between the two frame lines, so the first shot has the box and
    // the second is dark.
    render_cli::WriteFile(File("two.log"), std::string(kBox) + "frame\nc AE\nframe\n");
    const Outcome run = Render({"--bus", "ssd1306-128x64", "two.log", "--cells", "shot.txt", "--png", "shot.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(render_cli::ReadFile(File("shot-001.txt")), BoxCells(128, 64));
    std::string dark;
    for (int y = 0; y < 64; ++y) dark += std::string(128, '.') + "\n";
    EXPECT_EQ(render_cli::ReadFile(File("shot-002.txt")), dark);
    EXPECT_TRUE(render_cli::fs::exists(File("shot-001.png")));
    // The number goes before the extension, and no file is left under the plain name.
    EXPECT_FALSE(render_cli::fs::exists(File("shot.txt")));
}

TEST_F(BusRender, IgnoredBytesAreSummedUpAndStrictFailsTheRun) {
    const std::string log = std::string(kBox) + "c FF\nc 8D\nc 14 D6\n";
    const Outcome run = Render({"--bus", "ssd1306-128x64", "-", "--cells", "out.txt"}, log);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "lcdsim-render: <stdin>: the SSD1306 ignored 2 bytes it does not take as commands; the first, FF, at "
              "<stdin>:5: not a command of the SSD1306\n");
    const Outcome strict = Render({"--bus", "ssd1306-128x64", "-", "--bus-strict", "--cells", "strict.txt"}, log);
    // The same log that passed with a summary now exits with 1, and the cells file is not written.
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find("--bus-strict"), std::string::npos);
    EXPECT_FALSE(render_cli::fs::exists(File("strict.txt")));
    // A log with nothing to ignore still passes under --bus-strict.
    EXPECT_EQ(Render({"--bus", "ssd1306-128x64", "-", "--bus-strict", "--cells", "ok.txt"}, kBox).status, 0);
}

TEST_F(BusRender, ExplainDecodesEveryTransaction) {
    const Outcome run = Render({"--bus", "ssd1306-128x64", "-", "--bus-explain"},
                               "c 81 CF\nc 21 20 5F\nc 26 00 00 00 07 00 FF 2F\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Output is split by command, not by log line: the last input line gives both the 26 and the
    // 2F entries. Arguments are shown in decimal, so CF is 207 and 20 5F is columns 32 to 95.
    EXPECT_EQ(run.out,
              "81 CF  contrast 207\n"
              "21 20 5F  column window 32\u201395, page 0 column 32\n"
              "26 00 00 00 07 00 FF  scroll setup (not emulated)\n"
              "2F  scroll on (not emulated: the glass shows the RAM unscrolled)\n");
    // Two scroll commands give a single note, on standard error, apart from the decoded listing.
    EXPECT_EQ(run.err, "lcdsim-render: <stdin>: note: scrolling is not emulated: the glass shows the RAM unscrolled\n");
}

TEST_F(BusRender, ErrorsNameTheLineOrTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    };
    // Errors in the log name the input and its line; errors in the options name the option and
    // point to --help. The whole message is compared, so a changed wording or a new module in the
    // list needs a change here.
    const Case cases[] = {
        {{"--bus", "ssd1306-128x64", "-", "--cells", "a.txt"}, "c 00\nq 01\n", 2,
         "lcdsim-render: <stdin>:2: expected c, d, reset or frame at the start of the line\n"},
        {{"--bus", "ks0108-128x64", "-", "--cells", "a.txt"}, "c3 3F\n", 2,
         "lcdsim-render: <stdin>:1: expected a chip from 1 to 2, not 3 (the module has 2 chips)\n"},
        {{"--bus", "lcd-1x1", "-", "--cells", "a.txt"}, "", 2,
         "lcdsim-render: expected a --bus MODULE (ssd1306-128x64, ssd1306-128x32, sh1106-128x64, ssd1309-128x64, "
         "st7565-128x64, uc1701-102x64, ks0108-128x64, ks0108-192x64, st7920-128x64, pcd8544-84x48), got \"lcd-1x1\" "
         "(see --help)\n"},
        {{"--bus", "ssd1306-128x64", "-", "script.lcd"}, "", 2,
         "lcdsim-render: expected no SCRIPT with --bus, which replays - instead (see --help)\n"},
        {{"--bus-strict", "--cells", "a.txt"}, "", 2, "lcdsim-render: expected --bus with --bus-strict (see --help)\n"},
        {{"--bus", "ssd1306-128x64", "-", "--bus-explain", "--cells", "-"}, "", 2,
         "lcdsim-render: expected the outputs in files with --bus-explain, which prints on standard output (see --help)\n"},
        {{"--bus", "ssd1306-128x64", "-", "--bus-seed", "x", "--cells", "a.txt"}, "", 2,
         "lcdsim-render: expected a --bus-seed from 0 to 4294967295, got \"x\" (see --help)\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = Render(c.args, c.input);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        // The cases share one scratch directory, so an a.txt left by any of them would show up
        // here. In the first case a valid line comes before the bad one, and still nothing is
        // written.
        EXPECT_FALSE(render_cli::fs::exists(File("a.txt")));
    }
}

TEST_F(BusRender, SeededPowerOnRamShowsWhereTheDriverNeverWrote) {
    // The log sends commands but no data, so the glass shows the RAM as it was at power-on: all
    // zero without a seed, hence no lit cell.
    const Outcome zero = Render({"--bus", "pcd8544-84x48", "-", "--cells", "-"}, "c 20 0C\n");
    EXPECT_EQ(zero.out.find('#'), std::string::npos);
    const Outcome seeded = Render({"--bus", "pcd8544-84x48", "-", "--bus-seed", "7", "--cells", "-"}, "c 20 0C\n");
    EXPECT_NE(seeded.out.find('#'), std::string::npos);
    // The same seed must give the same pattern, or a run with --bus-seed could not be repeated.
    EXPECT_EQ(seeded.out, Render({"--bus", "pcd8544-84x48", "-", "--bus-seed", "7", "--cells", "-"}, "c 20 0C\n").out);
}

}  // namespace
