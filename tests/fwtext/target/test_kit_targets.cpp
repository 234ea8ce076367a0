// The kit on emulated parts: the frames the ATmega328P (simavr) and the
// Cortex-M3 (qemu's lm3s6965evb) send back equal the panel's, byte for
// byte, in every layout, for UTF-8 and CP949 text.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/fwtext/panel_frames.h"
#include "tests/support/files.h"
#include "texts.h"

namespace {

using fwtest::Frame;
using fwtest::Panel;

constexpr int kWidth = 128, kHeight = 64;

// The frames of the firmware's output: "F LAYOUT" and 16 lines of hex, and
// whether it said it was done. simavr colours each line it prints from the
// USART and ends it with '.'.
struct Output {
    std::map<int, Frame> frames;
    bool done = false;
};

Output ParseOutput(const std::string& text) {
    const std::string plain = std::regex_replace(text, std::regex("\x1b\\[[0-9;]*m"), "");
    std::istringstream lines(plain);
    Output out;
    Frame* frame = nullptr;
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '.' || line.back() == '\r')) line.pop_back();
        if (line.rfind("F ", 0) == 0) {
            frame = &out.frames[std::stoi(line.substr(2))];
        } else if (line == "D") {
            out.done = true;
            frame = nullptr;
        } else if (frame != nullptr && line.size() == 128 && line.find_first_not_of("0123456789abcdef") == std::string::npos) {
            for (std::size_t i = 0; i < line.size(); i += 2)
                frame->push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
        } else {
            frame = nullptr;
        }
    }
    return out;
}

// The panel's frame of the same drawing: the pattern, then every text.
Frame PanelFrame(int layout) {
    Frame pattern(kWidth * kHeight / 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(FRAME_PATTERN(i));
    Panel panel(kWidth, kHeight);
    panel.Import(layout, pattern);
    for (const placed_text& t : placed) panel.TextUtf8(t.x, t.y, t.text);
    for (const placed_text& t : placed_cp949) panel.TextCp949(t.x, t.y, t.text);
    return panel.Export(layout);
}

void ExpectPanelFrames(const std::string& program, const std::vector<std::string>& args) {
    testsupport::ScratchDir dir("lcdsim-fwtarget");
    ASSERT_FALSE(dir.Path().empty());
    const int status = testsupport::RunProgram(program, args, dir.Path(), "> out.txt 2>&1 < /dev/null");
    const std::string text = testsupport::ReadFile(dir / "out.txt");
    ASSERT_EQ(status, 0) << text;
    const Output out = ParseOutput(text);
    EXPECT_TRUE(out.done) << text;
    for (int layout : {LCDSIM_FW_PAGES, LCDSIM_FW_KS0108, LCDSIM_FW_ROWS}) {
        ASSERT_EQ(out.frames.count(layout), 1u) << fwtest::LayoutName(layout) << "\n" << text;
        const Frame& got = out.frames.at(layout);
        const Frame want = PanelFrame(layout);
        ASSERT_EQ(got.size(), want.size()) << fwtest::LayoutName(layout);
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(int{got[i]}, int{want[i]}) << fwtest::LayoutName(layout) << " byte " << i;
    }
}

TEST(FirmwareKitOnTarget, Atmega328pUnderSimavrDrawsThePanelsFrames) {
    ExpectPanelFrames(LCDSIM_SIMAVR, {"-m", "atmega328p", "-f", "16000000", LCDSIM_AVR_ELF});
}

TEST(FirmwareKitOnTarget, CortexM3UnderQemuDrawsThePanelsFrames) {
    ExpectPanelFrames(LCDSIM_QEMU_ARM, {"-M", "lm3s6965evb", "-nographic", "-monitor", "none", "-serial", "none",
                                        "-semihosting-config", "enable=on,target=native", "-kernel", LCDSIM_ARM_ELF});
}

}  // namespace
