// lcdsim-render --firmware: what it writes, how it refuses, and what the
// written kit may include.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>

#include "fwtext/firmware_kit.h"
#include "tests/render/render_cli.h"

using namespace lcdsim;

namespace {

namespace fs = std::filesystem;
using render_cli::RenderCliTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

using FirmwareCli = RenderCliTest;

// Runs the command-line tool through the fixture's Render and judges it by exit status, printed
// text and the files left on disk. A good run must leave the same header and source that
// fwtext::MakeKit returns in this process, in both encodings; a refused one must leave what was
// there before. The last test skips the tool and searches MakeKit's text directly, so a wrong kit
// shows up there and a wrong write in the first test.
TEST_F(FirmwareCli, WritesTheKitTheGeneratorMakes) {
    for (const bool cp949 : {false, true}) {
        // A directory for each encoding, so that files from the first pass cannot satisfy the
        // second.
        const fs::path dir = File(cp949 ? "cp949" : "utf8");
        fs::create_directory(dir);
        std::vector<std::string> args = {"--firmware", dir.string()};
        if (cp949) args.push_back("--firmware-cp949");
        const auto run = Render(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        const fwtext::Kit kit = fwtext::MakeKit({cp949});
        EXPECT_EQ(ReadFile(dir / "lcdsim_text.h"), kit.header);
        EXPECT_EQ(ReadFile(dir / "lcdsim_text.c"), kit.source);
        // The build's own kits are the same files.
        EXPECT_EQ(ReadFile(fs::path(LCDSIM_KIT_DIR) / (cp949 ? "cp949" : "utf8") / "lcdsim_text.c"), kit.source);
    }
}

TEST_F(FirmwareCli, RefusesWithoutWritingAnything) {
    fs::create_directory(File("kit"));
    // The user's text sits at the header's name and the obstacle at the source's. A tool that
    // replaced the header before finding the source blocked would lose "mine", which the check
    // after the loop sees.
    WriteFile(File("kit") / "lcdsim_text.h", "mine\n");
    fs::create_directory(File("kit") / "lcdsim_text.c");  // cannot be replaced by a file
    WriteFile(File("plain"), "");
    // In the rows below, status 1 goes with a directory that cannot take the kit and 2 with a
    // malformed command line. The message need only occur somewhere in the error output.
    struct Refusal {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Refusal refusals[] = {
        {{"--firmware", "kit"}, 1, "kit/lcdsim_text.c"},
        {{"--firmware", "missing"}, 1, "missing: not a directory"},
        {{"--firmware", "plain"}, 1, "plain: not a directory"},
        {{"--firmware", ""}, 2, "expected a DIR after --firmware"},
        {{"--firmware"}, 2, "expected a DIR after --firmware"},
        {{"--firmware-cp949"}, 2, "expected --firmware DIR with --firmware-cp949"},
        {{"--firmware", "out", "script.lcd"}, 2, "expected --firmware DIR alone"},
        {{"--firmware", "out", "--png", "a.png"}, 2, "expected --firmware DIR alone"},
        {{"--firmware", "out", "--unicode"}, 2, "expected --firmware DIR alone"},
        {{"--firmware", "out", "--firmware", "out2"}, 2, "expected --firmware once"},
    };
    // Has to exist: the rows naming it must be refused for their arguments, not for a missing
    // directory, and fs::is_empty throws on a path that is not there.
    fs::create_directory(File("out"));
    for (const Refusal& r : refusals) {
        const auto run = Render(r.args);
        EXPECT_EQ(run.status, r.status) << r.args[0];
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(File("kit") / "lcdsim_text.h"), "mine\n");
    EXPECT_TRUE(fs::is_empty(File("out")));
    EXPECT_FALSE(fs::exists(File("missing")));
}

TEST_F(FirmwareCli, HelpNamesTheOptions) {
    const auto run = Render({"--help"});
    // The DIR matters: a bare --firmware would also be found inside --firmware-cp949.
    EXPECT_NE(run.out.find("--firmware DIR"), std::string::npos);
    EXPECT_NE(run.out.find("--firmware-cp949"), std::string::npos);
}

// Lists include names in text order, with their brackets or quotes and any repeats. The scan
// ignores conditionals and comments, so a name inside an #if block is listed too.
std::vector<std::string> Includes(const std::string& text) {
    std::vector<std::string> found;
    const std::regex include(R"(#\s*include\s*([<"][^>"]+[>"]))");
    // The iterator refers to both the text and the regex, so both must outlive the loop; a
    // temporary regex would not.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// Freestanding: the header needs <stddef.h> and <stdint.h> alone, the
// source its header and, on AVR only, the program memory reader.
TEST(FirmwareKitText, IncludesAndBanner) {
    for (const bool cp949 : {false, true}) {
        const fwtext::Kit kit = fwtext::MakeKit({cp949});
        EXPECT_EQ(Includes(kit.header), (std::vector<std::string>{"<stddef.h>", "<stdint.h>"}));
        EXPECT_EQ(Includes(kit.source), (std::vector<std::string>{"\"lcdsim_text.h\"", "<avr/pgmspace.h>"}));
        const std::size_t avr = kit.source.find("#if defined(__AVR__)");
        ASSERT_NE(avr, std::string::npos);
        // Leans on the list check above: a missing include would give npos, which is larger than
        // any offset.
        EXPECT_LT(avr, kit.source.find("<avr/pgmspace.h>"));
        for (const std::string* text : {&kit.header, &kit.source}) {
            EXPECT_NE(text->find(std::string("LCD Simulator ") + LCDSIM_VERSION), std::string::npos);
            EXPECT_NE(text->find("may be used"), std::string::npos);
            EXPECT_NE(text->find("in any firmware"), std::string::npos);
            // The closing backtick tells the two commands apart: without it the plain one would
            // also match the start of the CP949 one.
            EXPECT_NE(text->find(cp949 ? "lcdsim-render --firmware --firmware-cp949`" : "lcdsim-render --firmware`"),
                      std::string::npos);
            // Nothing is allocated, no float, no library call.
            for (const char* word : {"malloc", "float", "double", "memcpy", "memset", "printf"})
                EXPECT_EQ(text->find(word), std::string::npos) << word;
        }
        // The KS X 1001 table only comes with the CP949 entry.
        EXPECT_EQ(kit.source.find("lcdsim_fw_ks_bits[") != std::string::npos, cp949);
        // Comparing with cp949 checks both ways: the entry must be present in one kit and absent
        // from the other.
        EXPECT_EQ(kit.header.find("lcdsim_fw_text_cp949") != std::string::npos, cp949);
    }
}

}  // namespace
