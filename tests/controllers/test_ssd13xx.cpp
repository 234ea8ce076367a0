// SSD1306, SSD1309 and SH1106 modules: command sequences and the glass they
// leave, from the chips' datasheet rules.
#include <gtest/gtest.h>

#include "tests/controllers/controller_fixture.h"

namespace {

using ctltest::Area;

// Lit on the SSD1306 with its pump and the usual upright mapping.
constexpr const char* kOn = "c 8D 14 AF\n";
// A1 mirrors the columns and C8 the rows, so RAM column 0, page 0 lands at the top left and
// expected areas read as plain RAM coordinates. Without them the same data byte lights the bottom
// right corner.
constexpr const char* kUpright = "c 8D 14 AF A1 C8\n";

// One row of a table: a log to replay, and the complete result it must leave.
struct GlassCase {
    const char* name;
    // Picks both the controller and the glass size, so the same log can give different dots on
    // 128x64 and 128x32.
    const char* module;
    // Newline-ended lines: "c" with command bytes in hex, "d" with data bytes, or "reset" for the
    // reset pulse. A prefix such as kUpright must keep its newline, as cases append straight to
    // it.
    std::string log;
    // Areas are left, top, right, bottom, with right and bottom exclusive: {127, 56, 128, 64} is
    // one column of eight dots. Dots outside the list must be dark, so an empty list demands a
    // dark glass.
    std::vector<Area> lit;
    // Command bytes the chip is expected to skip. The default is checked too, so a row that leaves
    // it out asserts that every byte was understood.
    std::uint64_t ignored = 0;
};

void RunCases(const std::vector<GlassCase>& cases) {
    for (const GlassCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = ctltest::Play(c.module, c.log);
        // A log that fails to play ends the whole table here, since m is dereferenced below; the
        // EXPECT checks after it let the remaining cases run.
        ASSERT_TRUE(m);
        EXPECT_TRUE(ctltest::LitExactly(m->GetGlass(), c.lit));
        EXPECT_EQ(m->Chip().IgnoredBytes(), c.ignored);
    }
}

// Rows after a reset pulse come in pairs: the dark glass alone could mean cleared RAM, so the
// second row switches on again and finds the byte, now in the mirrored corner because the reset
// also undid A1 C8.
TEST(Ssd1306, ResetStateAndDisplayModes) {
    const Area all{0, 0, 128, 64};
    RunCases({
        {"power-on: display off, RAM zero", "ssd1306-128x64", "", {}},
        {"all on while the display is off stays dark", "ssd1306-128x64", "c A5\n", {}},
        {"display on without the charge pump stays dark", "ssd1306-128x64", "c AF A5\n", {}},
        {"pump and display on, zero RAM", "ssd1306-128x64", kOn, {}},
        {"entire display on ignores the RAM", "ssd1306-128x64", std::string(kOn) + "c A5\n", {all}},
        {"inverse lights the zero RAM", "ssd1306-128x64", std::string(kOn) + "c A7\n", {all}},
        {"A4 and A6 give the RAM back", "ssd1306-128x64", std::string(kOn) + "c A5 A7 A4 A6\n", {}},
        {"display off after on", "ssd1306-128x64", std::string(kOn) + "c A5 AE\n", {}},
        {"pump turned off again", "ssd1306-128x64", std::string(kOn) + "c A5 8D 10\n", {}},
        {"reset orientation: column 0 at the right, row 0 at the bottom", "ssd1306-128x64",
         std::string(kOn) + "d FF\n", {{127, 56, 128, 64}}},
        {"upright with A1 C8", "ssd1306-128x64", std::string(kUpright) + "d FF\n", {{0, 0, 1, 8}}},
        {"the reset pulse turns the display off and keeps the RAM", "ssd1306-128x64",
         std::string(kUpright) + "d FF\nreset\n", {}},
        {"after the reset pulse the RAM shows again at reset orientation", "ssd1306-128x64",
         std::string(kUpright) + "d FF\nreset\n" + kOn, {{127, 56, 128, 64}}},
        {"inverse of a written byte", "ssd1306-128x64", std::string(kUpright) + "c A7\nd 0F\n",
         {{0, 4, 1, 8}, {1, 0, 128, 64}, {0, 8, 1, 64}}},
    });
}

// Column and page values are hex and windows include their ends: 21 20 5F is columns 32 to 95, so
// two pages take exactly 128 bytes and the two zeros that follow clear columns 32 and 33 of page
// 2.
TEST(Ssd1306, AddressingModesAndWraps) {
    const std::string h = std::string(kUpright) + "c 20 00\n";
    const std::string v = std::string(kUpright) + "c 20 01\n";
    // In page mode 0E and 17 give the low and high nibble of column 7E, 126, so three bytes land
    // in columns 126, 127 and 0 of page 3. In the vertical wrap case the third byte, 80, replaces
    // the first 01 in column 16, leaving only row 7 lit.
    RunCases({
        {"page mode wraps the column within its page", "ssd1306-128x64",
         std::string(kUpright) + "c B3 0E 17\nd FF FF FF\n", {{126, 24, 128, 32}, {0, 24, 1, 32}}},
        {"horizontal: a window filled, then the pointer wraps to its start", "ssd1306-128x64",
         h + "c 21 20 5F 22 02 03\n" + ctltest::DataLine(std::vector<std::uint8_t>(128, 0xFF)) + "d 00 00\n",
         {{34, 16, 96, 24}, {32, 24, 96, 32}}},
        {"horizontal: the end of a row of the window goes to the next page", "ssd1306-128x64",
         h + "c 21 7E 7F 22 00 07\nd FF FF FF\n", {{126, 0, 128, 8}, {126, 8, 127, 16}}},
        {"horizontal: the last page wraps to the first", "ssd1306-128x64",
         h + "c 21 00 00 22 06 07\nd 01 01 01\n", {{0, 48, 1, 49}, {0, 56, 1, 57}}},
        {"vertical: down the pages, then the next column", "ssd1306-128x64",
         v + "c 21 10 11 22 00 01\nd FF FF FF\n", {{16, 0, 17, 16}, {17, 0, 18, 8}}},
        {"vertical: the last column wraps to the first", "ssd1306-128x64",
         v + "c 21 10 11 22 00 00\nd 01 01 80\n", {{17, 0, 18, 1}, {16, 7, 17, 8}}},
        {"page-mode addresses move the pointer in horizontal mode", "ssd1306-128x64",
         h + "c B2 05 10\nd FF\n", {{5, 16, 6, 24}}},
        {"invalid addressing mode 11 is kept out", "ssd1306-128x64",
         std::string(kUpright) + "c 20 03\nc 0E 17\nd FF FF FF\n", {{126, 0, 128, 8}, {0, 0, 1, 8}}},
        {"column window with start and pointer set by 21", "ssd1306-128x64",
         h + "c 0A\nc 21 40 40\nd 80\n", {{64, 7, 65, 8}}},
    });
}

TEST(Ssd1306, GeometryRemapsAndModuleWindows) {
    RunCases({
        {"segment remap off, COM scan remapped", "ssd1306-128x64", std::string(kOn) + "c C8\nd FF\n", {{127, 0, 128, 8}}},
        {"start line 8 shows RAM row 8 on top", "ssd1306-128x64", std::string(kUpright) + "c 48\nc B1\nd FF\n",
         {{0, 0, 1, 8}}},
        {"start line wraps RAM row 0 below row 63", "ssd1306-128x64", std::string(kUpright) + "c 48\nd FF\n",
         {{0, 56, 1, 64}}},
        {"display offset 8 moves row 0 to the bottom", "ssd1306-128x64", std::string(kUpright) + "c D3 08\nd FF\n",
         {{0, 56, 1, 64}}},
        {"multiplex 32 with C8 drives the lower half of a 64-row glass", "ssd1306-128x64",
         std::string(kUpright) + "c A8 1F A5\n", {{0, 32, 128, 64}}},
        {"multiplex below 16 is invalid and kept", "ssd1306-128x64", std::string(kUpright) + "c A8 0E A5\n",
         {{0, 0, 128, 64}}},
        {"sequential COM pins on the 64-row glass interleave the rows", "ssd1306-128x64",
         std::string(kUpright) + "c DA 02\nd FF\n",
         {{0, 0, 1, 1}, {0, 2, 1, 3}, {0, 4, 1, 5}, {0, 6, 1, 7}, {0, 8, 1, 9}, {0, 10, 1, 11}, {0, 12, 1, 13}, {0, 14, 1, 15}}},
        {"COM left/right remap swaps odd and even lines", "ssd1306-128x64", std::string(kUpright) + "c DA 32\nd 01\n",
         {{0, 1, 1, 2}}},
        {"128x32 upright as its vendors init it", "ssd1306-128x32",
         std::string(kUpright) + "c A8 1F DA 02\nd FF\nc B3 00 10\nd FF\n", {{0, 0, 1, 8}, {0, 24, 1, 32}}},
        {"128x32 with alternative COM pins shows the even lines only, in its lower half", "ssd1306-128x32",
         std::string(kUpright) + "c A8 1F DA 12 A5\n", {{0, 16, 128, 32}}},
    });
}

// Parameters are chosen to show if they were decoded as commands: the A5 after 81 would light the
// whole glass. Skipped bytes don't stop decoding: after FF and D6, the 01 still sets the low
// column nibble, so the data lands in column 1.
TEST(Ssd1306, ParametersAndUnknownBytes) {
    RunCases({
        {"contrast, clock, precharge, VCOMH take their parameters", "ssd1306-128x64",
         std::string(kUpright) + "c 81 A5 D5 80 D9 F1 DB 40\nd FF\n", {{0, 0, 1, 8}}},
        {"a parameter may come in a later transaction", "ssd1306-128x64", std::string(kUpright) + "c 81\nc A5\n", {}},
        {"scrolling is accepted, not emulated: the RAM shows unscrolled", "ssd1306-128x64",
         std::string(kUpright) + "c 26 00 00 00 07 00 FF 2F\nc 29 00 00 00 07 01\nc A3 00 40\nd FF\n", {{0, 0, 1, 8}}},
        {"unknown bytes are ignored one by one", "ssd1306-128x64", std::string(kUpright) + "c FF D6 01\nd FF\n",
         {{1, 0, 2, 8}}, 2},
        {"a data byte cuts a command short", "ssd1306-128x64", std::string(kUpright) + "c 81\nd FF\n", {{0, 0, 1, 8}}, 1},
        {"the SSD1309 has no charge pump command: 8D is ignored, 14 sets a column nibble", "ssd1309-128x64",
         "c 8D 14 AF A1 C8\nd FF\n", {{64, 0, 65, 8}}, 1},
        {"the SSD1309 lights without a pump", "ssd1309-128x64", "c AF A5\n", {{0, 0, 128, 64}}},
        {"the SSD1309 command lock ignores everything but FD", "ssd1309-128x64", "c AF FD 16 A5 FD 12\n", {}, 1},
    });
}

// The glass shows RAM columns 2 to 129, so a glass x is the RAM column less 2 with A1: 14 and 02
// select column 42 hex, 66, seen at x 64.
TEST(Sh1106, RamOf132ColumnsPageAddressingOnly) {
    // No pump command is needed here, unlike kUpright; 8D would count as an ignored byte.
    const std::string up = "c AF A1 C8\n";
    RunCases({
        {"power-on: display off", "sh1106-128x64", "c A5\n", {}},
        {"the DC-DC is on after reset", "sh1106-128x64", "c AF A5\n", {{0, 0, 128, 64}}},
        {"column 2 is the left edge with A1", "sh1106-128x64", up + "c 02 10\nd FF\n", {{0, 0, 1, 8}}},
        {"columns 0 and 1 are off the glass", "sh1106-128x64", up + "d FF FF\n", {}},
        {"a whole RAM page lights 128 columns", "sh1106-128x64",
         up + ctltest::DataLine(std::vector<std::uint8_t>(132, 0xFF)), {{0, 0, 128, 8}}},
        {"with A0 column 2 is at the right edge", "sh1106-128x64", "c AF C8 02 10\nd FF\n", {{127, 0, 128, 8}}},
        {"the column counter stops at 131; the page stays", "sh1106-128x64",
         "c AF C8 03 18\nd FF FF FF FF\n", {}},
        {"SSD1306 addressing bytes are ignored one by one; what follows decodes", "sh1106-128x64",
         up + "c 20 00 21 00 7F\nc 02 10\nd FF\n", {{0, 1, 1, 9}}, 2},
        {"8D is not a command; 14 sets the column high nibble", "sh1106-128x64", up + "c 8D 14 02\nd FF\n",
         {{64, 0, 65, 8}}, 1},
        {"COM scan takes C0 to CF by bit 3", "sh1106-128x64", "c AF A1 CB 02 10\nd FF\n", {{0, 0, 1, 8}}},
        {"read-modify-write end returns the column", "sh1106-128x64", up + "c 02 10 E0\nd 00 00 00\nc EE\nd FF\n",
         {{0, 0, 1, 8}}},
    });
}

}  // namespace
