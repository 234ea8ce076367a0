// Frame commands: numbered names, the frame bound, and runs that stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/export.h"
#include "lcd_wnd/lcd_wnd.h"
#include "render/frames.h"

using namespace lcdsim;

namespace {

// Runs script text through parsing, checking and execution. ParseScript yields commands,
// CountFrames and CheckFrames judge them without a panel, and RunCommands applies them in order to
// an LcdWnd, handing its handler the panel and a frame number counted from 1. The handler's return
// value decides whether the run goes on. In file names the number is padded to three digits and
// goes before the last dot of the final path part, unless that dot begins it.
TEST(Frames, NumbersGoBeforeTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"shot.png", "shot-002.png"},      {"out/shot.png", "out/shot-002.png"}, {"shot", "shot-002"},
        {"a.b/shot", "a.b/shot-002"},      {".hidden", ".hidden-002"},           {"x.tar.gz", "x.tar-002.gz"},
        {"dir/.hidden", "dir/.hidden-002"}, {"-", "--002"},
    };
    for (const auto& [path, numbered] : cases) EXPECT_EQ(render::NumberedPath(path, 2), numbered) << path;
    EXPECT_EQ(render::NumberedPath("f.pbm", 999), "f-999.pbm");
}

TEST(Frames, EachFrameSeesThePanelAsItThenIs) {
    const render::ParsedScript script =
        render::ParseScript("matrix 4 1 1\ndot 0 0\nframe\ndot 1 0\nframe\nframe\ndot 3 0\n");
    ASSERT_FALSE(script.error);
    EXPECT_EQ(render::CountFrames(script.commands), 3u);
    std::vector<std::vector<std::uint8_t>> seen;
    std::vector<std::size_t> numbers;
    LcdWnd lcd;
    EXPECT_TRUE(render::RunCommands(script.commands, lcd, render::TextPath::Cp949, [&](CellModel& panel, std::size_t n) {
        // The cells are copied out here because later commands go on changing the same panel.
        seen.push_back(formats::CellMatrix::Of(panel).cells);
        numbers.push_back(n);
        return true;
    }));
    EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3}));
    // No dot lies between the second and third frames, so those two are equal.
    EXPECT_EQ(seen, (std::vector<std::vector<std::uint8_t>>{{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}));
    EXPECT_EQ(lcd.CellAt(3, 0), 1);  // the commands after the last frame run too

    // A handler that stops the run stops it at once.
    LcdWnd stopped;
    EXPECT_FALSE(render::RunCommands(script.commands, stopped, render::TextPath::Cp949,
                                     [](CellModel&, std::size_t) { return false; }));
    // Dot (1, 0) comes right after the first frame, so it stays dark only if nothing ran after the
    // refusal.
    EXPECT_EQ(stopped.CellAt(1, 0), 0);
}

TEST(Frames, AScriptHasAtMostNineHundredNinetyNine) {
    std::string text;
    for (std::size_t i = 0; i < render::kMaxFrames; ++i) text += "frame\n";
    EXPECT_FALSE(render::CheckFrames(render::ParseScript(text).commands));
    text += "clear\nframe\n";
    const auto error = render::CheckFrames(render::ParseScript(text).commands);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (render::ScriptError{1001, "expected at most 999 frame commands"}));
    EXPECT_EQ(render::ParseScript("frame 1\n").error->message, "expected 0 arguments (frame), got 1");
}

}  // namespace
