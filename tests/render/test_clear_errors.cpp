// Errors that name what is wrong once, and the same fault the same exit
// code however a path is spelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::ScratchDir;
using testsupport::WriteFile;

TEST(ClearErrors, SayWhatIsWrongWithTheExitCodeOfItsKind) {
    ScratchDir dir;
    WriteFile(dir / "a.lcd", "dot 1 1\n");
    // Makes a.pbm, which the cases on importing a file and writing to it need, so a failure here
    // ends the test.
    ASSERT_EQ(RunProgram(LCDSIM_RENDER, {"a.lcd", "--pbm", "a.pbm"}, dir.Path()), 0);
    // The three files ask for a width of 2^31, one past the largest 32-bit signed integer, and
    // hold far too little data for it. The size itself has to be refused, with the number
    // unwrapped. wide.h states its size in the comment, so its import needs no size option.
    WriteFile(dir / "wide.pbm", "P4\n2147483648 1\n");
    WriteFile(dir / "wide.xbm", "#define a_width 2147483648\n#define a_height 1\nstatic char a_bits[] = { 0 };\n");
    WriteFile(dir / "wide.h", "/* lcd: 2147483648 x 8 cells, layout \"pages\" */\nstatic const uint8_t lcd[] = { 0 };\n");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    };
    // `message` may stand anywhere in the error output. The setup makes a.pbm but not b.pbm, so
    // the last case compares two spellings of an output that the setup hasn't created.
    const Case cases[] = {
        {{"--import", "pbm", "--cells", "-"}, 2, "expected a FILE after --import pbm, got the option \"--cells\""},
        {{"a.lcd", "--expect", "--cells"}, 2, "expected a FILE after --expect, got the option \"--cells\""},
        {{"--import", "pbm", "wide.pbm", "--cells", "-"}, 2,
         "wide.pbm: expected a frame of at most 1280 x 1024 cells, got 2147483648 x 1"},
        {{"--import", "xbm", "wide.xbm", "--cells", "-"}, 2,
         "wide.xbm: line 1, column 17: expected a width of at most 1280 cells, got 2147483648"},
        {{"--import", "c", "wide.h", "--cells", "-"}, 2,
         "wide.h: expected a frame of at most 1280 x 1024 cells, got 2147483648 x 8"},
        // The file read is no output, spelled either way.
        {{"--import", "pbm", "a.pbm", "--pbm", "a.pbm"}, 2, "a.pbm"},
        {{"--import", "pbm", "a.pbm", "--pbm", "./a.pbm"}, 2, "./a.pbm: expected an output, got the --import frame"},
        {{"a.lcd", "--pbm", "b.pbm", "--cells", "b.pbm"}, 2, "expected each output FILE once"},
        {{"a.lcd", "--pbm", "b.pbm", "--cells", "./b.pbm"}, 2, "which name the same file"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        // Each run replaces err.txt in the scratch directory, so the text read next belongs to
        // this case alone.
        EXPECT_EQ(RunProgram(LCDSIM_RENDER, c.args, dir.Path(), "2>err.txt"), c.exit);
        const std::string err = ReadFile(dir / "err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // An option standing where a FILE belongs must not be tried as a file name and reported as
        // missing.
        EXPECT_EQ(err.find("--cells\": no such") , std::string::npos) << err;
    }
}

}  // namespace
