// The bus log: its lines, its errors, and the decoded view of what it sends.
#include <gtest/gtest.h>

#include "controllers/bus_log.h"
#include "controllers/modules.h"

using namespace lcdsim;

namespace {

using lcdsim::controllers::BusKind;
using lcdsim::controllers::BusLine;
using lcdsim::controllers::ParseBusLine;

TEST(BusLog, LinesParse) {
    struct Case {
        const char* text;
        int chips;
        BusKind kind;
        int chip;
        std::vector<std::uint8_t> bytes;
    };
    // Between them the cases cover lower-case digits, tabs and runs of blanks, a trailing carriage
    // return and comments. A line without a chip number parses as chip 0, while `c1` gives chip 1,
    // so the two stay distinct even on a module with one chip.
    const Case cases[] = {
        {"c 81 CF", 1, BusKind::Command, 0, {0x81, 0xCF}},
        {"d ff 00 a5", 1, BusKind::Data, 0, {0xFF, 0x00, 0xA5}},
        {"  d2\t01   02  # two bytes", 2, BusKind::Data, 2, {1, 2}},
        {"c1 3F\r", 1, BusKind::Command, 1, {0x3F}},
        {"reset", 1, BusKind::Reset, 0, {}},
        {"frame  # snapshot", 1, BusKind::Frame, 0, {}},
        {"   # only a comment", 1, BusKind::Blank, 0, {}},
        {"", 1, BusKind::Blank, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so a field the parser leaves alone shows its default and not
        // the value of the case before.
        BusLine line;
        const auto error = ParseBusLine(c.text, c.chips, line);
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.chip, c.chip);
        EXPECT_EQ(line.bytes, c.bytes);
    }
}

TEST(BusLog, MalformedLinesAreErrors) {
    struct Case {
        const char* text;
        int chips;
        const char* message;
    };
    // The chip count passed in decides the range in the message, and also whether it says "chip"
    // or "chips". A written 0 is refused, although a line with no number parses as chip 0. A wrong
    // letter after `c` has its own message, while `resets` counts as an unknown start of line.
    const Case cases[] = {
        {"x 00", 1, "expected c, d, reset or frame at the start of the line"},
        {"c", 1, "expected bytes after c"},
        {"c2 00", 1, "expected a chip from 1 to 1, not 2 (the module has 1 chip)"},
        {"d4 00", 3, "expected a chip from 1 to 3, not 4 (the module has 3 chips)"},
        {"d0 00", 2, "expected a chip from 1 to 2, not 0 (the module has 2 chips)"},
        {"c 8", 1, "expected a byte as two hexadecimal digits, not \"8\""},
        {"c 123", 1, "expected a byte as two hexadecimal digits, not \"123\""},
        {"c 0x12", 1, "expected a byte as two hexadecimal digits, not \"0x12\""},
        {"c 1G", 1, "expected a byte as two hexadecimal digits, not \"1G\""},
        {"cc 00", 1, "expected a space after c"},
        {"resets", 1, "expected c, d, reset or frame at the start of the line"},
    };
    for (const Case& c : cases) {
        BusLine line;
        const auto error = ParseBusLine(c.text, c.chips, line);
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(*error, c.message) << c.text;
    }
}

TEST(BusLog, ExplainDecodesEachCommandWithTheStateItLeaves) {
    lcdsim::controllers::Module m(*lcdsim::controllers::FindModule("ssd1306-128x64"));
    // The second argument turns on the decoded view that TakeExplained returns.
    lcdsim::controllers::BusPlayer player(m.Chip(), true);
    // `c 20` and `c 00` are one command split over two lines; the player waits for the operand and
    // explains them together as `20 00`. The first line holds two whole commands and gives two
    // explanations.
    const char* log[] = {"c 81 CF 21 20 5F", "c 20", "c 00", "c 8D 14 AF FF", "d 01 02 03", "reset"};
    std::size_t n = 0;
    for (const char* line : log) ASSERT_FALSE(player.Play(line, ++n));
    // The numbers follow from the log: 0xCF is 207, 0x20 and 0x5F are columns 32 and 95, and three
    // data bytes move the column from 32 to 35.
    EXPECT_EQ(player.TakeExplained(),
              "81 CF  contrast 207\n"
              "21 20 5F  column window 32\u201395, page 0 column 32\n"
              "20 00  horizontal addressing\n"
              "8D 14  charge pump on\n"
              "AF  display on\n"
              "FF  ignored: not a command of the SSD1306\n"
              "d  3 bytes from page 0 column 32, next page 0 column 35\n"
              "reset  hardware reset pulse: registers to their reset state, RAM kept\n");
    EXPECT_EQ(player.Ignored(), 1u);
    EXPECT_EQ(player.FirstIgnoredByte(), 0xFF);
    // Lines are counted from 1 by `++n`, and FF stands in the fourth string.
    EXPECT_EQ(player.FirstIgnoredLine(), 4u);
}

TEST(BusLog, NotEmulatedFeaturesAreToldOnce) {
    lcdsim::controllers::Module m(*lcdsim::controllers::FindModule("ssd1306-128x64"));
    lcdsim::controllers::BusPlayer player(m.Chip());
    // 26 takes six operand bytes, so this FF is the last of them and not an unknown command as in
    // the test above. 2F then starts the scroll.
    ASSERT_FALSE(player.Play("c 26 00 00 00 07 00 FF 2F", 1));
    ASSERT_FALSE(player.Play("c 2F", 2));
    // Three scroll commands over two lines leave one note. The size is asserted first because the
    // next line indexes the list.
    ASSERT_EQ(player.NotEmulatedNotes().size(), 1u);
    EXPECT_EQ(player.NotEmulatedNotes()[0], "scrolling is not emulated: the glass shows the RAM unscrolled");
    // Commands that are recognised but not emulated do not count as ignored.
    EXPECT_EQ(player.Ignored(), 0u);
}

TEST(Modules, TableNamesSizesAndChips) {
    // Width, height and number of chips.
    const std::pair<const char*, std::array<int, 3>> expected[] = {
        {"ssd1306-128x64", {128, 64, 1}}, {"ssd1306-128x32", {128, 32, 1}}, {"sh1106-128x64", {128, 64, 1}},
        {"ssd1309-128x64", {128, 64, 1}}, {"st7565-128x64", {128, 64, 1}},  {"uc1701-102x64", {102, 64, 1}},
        {"ks0108-128x64", {128, 64, 2}},  {"ks0108-192x64", {192, 64, 3}},  {"st7920-128x64", {128, 64, 1}},
        {"pcd8544-84x48", {84, 48, 1}},
    };
    // A module added to the table fails here until it is listed above as well.
    ASSERT_EQ(lcdsim::controllers::Modules().size(), std::size(expected));
    for (const auto& [name, geometry] : expected) {
        const lcdsim::controllers::ModuleInfo* info = lcdsim::controllers::FindModule(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->width, geometry[0]);
        EXPECT_EQ(info->height, geometry[1]);
        EXPECT_EQ(info->chips, geometry[2]);
        lcdsim::controllers::Module m(*info);
        // The chip count is checked twice, in the table entry and on the module built from it, so
        // the two cannot drift apart.
        EXPECT_EQ(m.Chip().Chips(), geometry[2]);
        EXPECT_EQ(m.GetGlass().Width(), geometry[0]);
    }
    // The whole name must match; a controller name without its size finds nothing.
    EXPECT_EQ(lcdsim::controllers::FindModule("ssd1306"), nullptr);
}

TEST(Modules, ChipNumbersOutsideTheModuleAreRefused) {
    lcdsim::controllers::Module m(*lcdsim::controllers::FindModule("ks0108-128x64"));
    const std::uint8_t on = 0x3F;
    // This module has two chips, so 2 is the last valid number and 3 is the first one past the
    // end.
    EXPECT_TRUE(m.Chip().Command(2, &on, 1));
    EXPECT_FALSE(m.Chip().Command(3, &on, 1));
    EXPECT_FALSE(m.Chip().Data(-1, &on, 1));
    // A null pointer is refused when a byte is promised, but accepted with a length of zero, where
    // there is nothing to read.
    EXPECT_FALSE(m.Chip().Data(1, nullptr, 1));
    EXPECT_TRUE(m.Chip().Data(1, nullptr, 0));
}

}  // namespace
