// Golden frames through lcdsim-render: --export png writes what --import
// png and --expect read back, --expect reads the cells back from a --png
// picture in any look, scale and pitch, and --update (or LCDSIM_UPDATE=1)
// writes an expected frame that is missing or differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::ScratchDir;
using testsupport::WriteFile;

const std::string kRender = LCDSIM_RENDER;

std::string Script(int pitch, const char* text) {
    return "matrix 20 40 " + std::to_string(pitch) + "\ntext 0 0 \"" + text + "\"\ncircle 30 10 6\n";
}

int Render(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& env = "") {
    std::vector<std::string> all = args;
    return RunProgram(env.empty() ? kRender : "env", env.empty() ? all : [&] {
        std::vector<std::string> withEnv{env, kRender};
        withEnv.insert(withEnv.end(), all.begin(), all.end());
        return withEnv;
    }(), dir.Path(), "2>err.txt");
}

TEST(Goldens, ExportPngIsOnePixelACellAndReadsBack) {
    ScratchDir dir;
    WriteFile(dir / "a.lcd", Script(3, "A가"));
    ASSERT_EQ(Render(dir, {"a.lcd", "--export", "png", "a.png", "--export", "pbm", "a.pbm"}), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(ReadFile(dir / "a.png").substr(16, 8), std::string("\0\0\0\x14\0\0\0\x28", 8));  // 20 x 40 pixels
    ASSERT_EQ(Render(dir, {"--import", "png", "a.png", "--export", "pbm", "back.pbm"}), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(ReadFile(dir / "back.pbm"), ReadFile(dir / "a.pbm"));
    EXPECT_EQ(Render(dir, {"a.lcd", "--expect", "a.png"}), 0) << ReadFile(dir / "err.txt");
    // An empty matrix has no picture of one pixel a cell.
    WriteFile(dir / "empty.lcd", "matrix 0 0 2\n");
    EXPECT_EQ(Render(dir, {"empty.lcd", "--export", "png", "e.png"}), 1);
    EXPECT_NE(ReadFile(dir / "err.txt").find("at least one cell"), std::string::npos) << ReadFile(dir / "err.txt");
}

// Pictures painted at one pitch are compared with the panel at another: the
// picture's size says how it was painted.
TEST(Goldens, ExpectReadsTheCellsBackFromAPngPicture) {
    ScratchDir dir;
    WriteFile(dir / "a.lcd", Script(2, "A가"));
    WriteFile(dir / "b.lcd", Script(2, "B가"));
    for (const char* look : {"window", "stn-yellow-green", "stn-blue", "oled-white", "oled-blue", "oled-yellow-blue"})
        for (int pitch : {1, 3, 10})
            for (const char* scale : {"1", "3"}) {
                SCOPED_TRACE(std::string(look) + " pitch " + std::to_string(pitch) + " scale " + scale);
                WriteFile(dir / "painted.lcd", Script(pitch, "A가"));
                ASSERT_EQ(Render(dir, {"painted.lcd", "--look", look, "--scale", scale, "--png", "golden.png"}), 0);
                EXPECT_EQ(Render(dir, {"a.lcd", "--expect", "golden.png"}), 0) << ReadFile(dir / "err.txt");
                EXPECT_EQ(Render(dir, {"b.lcd", "--expect", "golden.png"}), 1);
                EXPECT_NE(ReadFile(dir / "err.txt").find("cells differ"), std::string::npos) << ReadFile(dir / "err.txt");
            }
    // A picture of another panel's size is a frame of another size.
    WriteFile(dir / "other.lcd", "matrix 21 40 2\n");
    ASSERT_EQ(Render(dir, {"other.lcd", "--png", "other.png"}), 0);
    EXPECT_EQ(Render(dir, {"a.lcd", "--expect", "other.png"}), 1);
    EXPECT_NE(ReadFile(dir / "err.txt").find("different size"), std::string::npos) << ReadFile(dir / "err.txt");
}

TEST(Goldens, UpdateWritesAMissingOrDifferingFrame) {
    ScratchDir dir;
    WriteFile(dir / "a.lcd", Script(2, "A가"));
    WriteFile(dir / "b.lcd", Script(2, "B가"));
    for (const char* golden : {"g.png", "g.pbm", "g.h", "g.xbm", "g.pages"}) {
        SCOPED_TRACE(golden);
        EXPECT_EQ(Render(dir, {"a.lcd", "--expect", golden}), 2);  // missing
        EXPECT_EQ(Render(dir, {"a.lcd", "--expect", golden, "--update"}), 0) << ReadFile(dir / "err.txt");
        EXPECT_NE(ReadFile(dir / "err.txt").find("written, it was missing"), std::string::npos);
        EXPECT_EQ(Render(dir, {"a.lcd", "--expect", golden}), 0) << ReadFile(dir / "err.txt");
        EXPECT_EQ(Render(dir, {"b.lcd", "--expect", golden}), 1);
        EXPECT_EQ(Render(dir, {"b.lcd", "--expect", golden}, "LCDSIM_UPDATE=1"), 0) << ReadFile(dir / "err.txt");
        EXPECT_NE(ReadFile(dir / "err.txt").find("written, it differed"), std::string::npos);
        EXPECT_EQ(Render(dir, {"b.lcd", "--expect", golden}), 0) << ReadFile(dir / "err.txt");
        // An equal frame is left alone.
        const std::string before = ReadFile(dir / golden);
        EXPECT_EQ(Render(dir, {"b.lcd", "--expect", golden, "--update"}), 0);
        EXPECT_EQ(ReadFile(dir / "err.txt"), "");
        EXPECT_EQ(ReadFile(dir / golden), before);
    }
    // The frames of a set, each numbered.
    WriteFile(dir / "set.lcd", "matrix 8 16 1\ndot 1 1\nframe\ndot 2 2\nframe\n");
    EXPECT_EQ(Render(dir, {"set.lcd", "--expect", "s.pbm", "--update"}), 0) << ReadFile(dir / "err.txt");
    EXPECT_EQ(Render(dir, {"set.lcd", "--expect", "s.pbm"}), 0) << ReadFile(dir / "err.txt");
    EXPECT_NE(ReadFile(dir / "s-002.pbm"), ReadFile(dir / "s-001.pbm"));
    // --update says what it updates.
    EXPECT_EQ(Render(dir, {"a.lcd", "--update", "--cells", "-"}), 2);
    EXPECT_NE(ReadFile(dir / "err.txt").find("expected --expect with --update"), std::string::npos);
}

}  // namespace
