// ST7565, UC1701, KS0108, ST7920 and PCD8544 modules: command sequences
// and the glass they leave, from the chips' datasheet rules.
#include <gtest/gtest.h>

#include "tests/controllers/controller_fixture.h"

namespace {

using ctltest::Area;

// One row of a table: the log sent to a module, and the lit areas and ignored byte count it must
// leave.
struct GlassCase {
    const char* name;
    const char* module;
    // Built at run time, since rows join a shared power-up prefix with their own commands.
    std::string log;
    // Areas are x0, y0, x1, y1 with the ends excluded, so {58, 40, 59, 41} is the single pixel
    // (58, 40). An empty list means a dark glass.
    std::vector<Area> lit;
    // The default lets rows that expect no ignored bytes leave this out; a row that sends unknown
    // commands must give the exact count.
    std::uint64_t ignored = 0;
};

// Plays each row from its own log, so a row has to switch its display on itself and cannot rely on
// the row before.
void RunCases(const std::vector<GlassCase>& cases) {
    for (const GlassCase& c : cases) {
        // Failures of different rows report the same source lines, so the trace is what tells
        // which row failed.
        SCOPED_TRACE(c.name);
        auto m = ctltest::Play(c.module, c.log);
        // A failed assertion returns from this helper, which skips the rows left in the table
        // rather than dereferencing null.
        ASSERT_TRUE(m);
        EXPECT_TRUE(ctltest::LitExactly(m->GetGlass(), c.lit));
        EXPECT_EQ(m->Chip().IgnoredBytes(), c.ignored);
    }
}

// Page and column example: B5 picks page 5, 13 and 0A join to column 0x3A = 58, and bits 0 and 7
// of 81 light rows 40 and 47.
TEST(St7565, ResetPowerAndDisplayStates) {
    // Both parts are needed for a picture: the blank rows at the top leave out one or the other.
    const std::string on = "c 2F AF\n";
    // In the reset orientation column c shows at x = 131 - c. From column 130 the first FF lights
    // x = 1, the second lands on 131 (x = 0) and the 00 overwrites it there, so a counter that
    // wrapped instead would leave x = 0 lit.
    RunCases({
        {"power-on: display off", "st7565-128x64", "c 2F A5\n", {}},
        {"display on with the power supply off stays blank", "st7565-128x64", "c AF A5\n", {}},
        {"power supply partly on stays blank", "st7565-128x64", "c 2E AF A5\n", {}},
        {"all points on", "st7565-128x64", on + "c A5\n", {{0, 0, 128, 64}}},
        {"inverse", "st7565-128x64", on + "c A7\n", {{0, 0, 128, 64}}},
        {"display off wins over all points on: sleep", "st7565-128x64", on + "c A5 AE\n", {}},
        {"reset orientation A0: column 4 at the right edge", "st7565-128x64", on + "c 04\nd FF\n", {{127, 0, 128, 8}}},
        {"upright A1 C0", "st7565-128x64", on + "c A1\nd FF\n", {{0, 0, 1, 8}}},
        {"COM reverse C8", "st7565-128x64", on + "c A1 C8\nd FF\n", {{0, 56, 1, 64}}},
        {"COM direction takes C0 to CF by bit 3", "st7565-128x64", on + "c A1 CC\nd FF\n", {{0, 56, 1, 64}}},
        {"start line 8 shows RAM line 8 on top", "st7565-128x64", on + "c A1 48 B1\nd FF\n", {{0, 0, 1, 8}}},
        {"page and column from their nibbles", "st7565-128x64", on + "c A1 B5 13 0A\nd 81\n", {{58, 40, 59, 41}, {58, 47, 59, 48}}},
        {"the icon page 8 is not on the glass", "st7565-128x64", on + "c A1 B8\nd FF\n", {}},
        {"the column counter stops at 131", "st7565-128x64", on + "c 02 18\nd FF FF 00\n", {{1, 0, 2, 8}}},
        {"soft reset E2 keeps display and RAM, resets the start line", "st7565-128x64",
         on + "c A1 48\nd FF\nc E2\n", {{0, 0, 1, 8}}},
        {"electronic volume, booster, bias and ratio take their bytes", "st7565-128x64",
         on + "c A1 81 20 F8 00 A3 27 AD 01 AC\nd FF\n", {{0, 0, 1, 8}}},
        {"test commands are ignored", "st7565-128x64", on + "c A1 F0 FF\nd FF\n", {{0, 0, 1, 8}}, 2},
        {"FA is not an ST7565 command, nor is its parameter", "st7565-128x64", on + "c A1 FA 90\nd FF\n", {{0, 0, 1, 8}}, 2},
    });
}

// FA and F8 swap roles against the ST7565: here FA 90 is consumed whole, while F8 counts as
// ignored and the 01 after it sets the low column nibble, moving the byte to x = 1.
TEST(Uc1701, GlassWindowAndItsOwnCommands) {
    const std::string on = "c 2F AF\n";
    // In the wrap row 03 and 18 give column 131, which is off the upright glass. The FF is lost
    // there, then column and page both advance, so 01 lights (0, 8).
    RunCases({
        {"upright: columns 0-101 on the glass", "uc1701-102x64",
         on + "c A1\n" + ctltest::DataLine(std::vector<std::uint8_t>(132, 0x01)), {{0, 0, 102, 1}}},
        {"ADC normal: column 30 at the right edge", "uc1701-102x64", on + "c 0E 11\nd FF\n", {{101, 0, 102, 8}}},
        {"FA takes one parameter", "uc1701-102x64", on + "c A1 FA 90\nd FF\n", {{0, 0, 1, 8}}},
        {"F8 is not a UC1701 command; its parameter decodes alone", "uc1701-102x64", on + "c A1 F8 01\nd FF\n",
         {{1, 0, 2, 8}}, 1},
        {"system reset returns every register: display off", "uc1701-102x64", on + "c A1 A5 E2\n", {}},
        {"column wrap around, page wrap on", "uc1701-102x64", on + "c A1 FA 93 03 18\nd FF 01\n", {{0, 8, 1, 9}}},
    });
}

// Each chip drives 64 columns, so Y address 63 of chip 3 is x = 2 * 64 + 63 = 191.
TEST(Ks0108, ChipsPagesAndTheYCounter) {
    // With no chip digit this switches on every chip of the module, whether it has two or three.
    const std::string on = "c 3F\n";
    RunCases({
        {"power-on: displays off", "ks0108-128x64", "d1 FF\nd2 FF\n", {}},
        {"chip 1 is the left half, chip 2 the right", "ks0108-128x64", on + "d1 FF\nd2 FF\n",
         {{0, 0, 1, 8}, {64, 0, 65, 8}}},
        {"a transaction without a chip goes to every chip", "ks0108-128x64", on + "d 0F\n", {{0, 0, 1, 4}, {64, 0, 65, 4}}},
        {"the Y address wraps, the page stays", "ks0108-128x64", on + "c1 7F BA\nd1 FF FF\n",
         {{63, 16, 64, 24}, {0, 16, 1, 24}}},
        {"the start line of one chip", "ks0108-128x64", on + "c2 C8\nc B9\nd FF\n", {{0, 8, 1, 16}, {64, 0, 65, 8}}},
        {"one chip off", "ks0108-128x64", on + "d FF\nc1 3E\n", {{64, 0, 65, 8}}},
        {"three chips on 192 columns", "ks0108-192x64", on + "d3 FF\nc3 7F\nd3 01\n", {{128, 0, 129, 8}, {191, 0, 192, 1}}},
        {"unknown instructions are ignored", "ks0108-128x64", on + "c1 00 80 B7\nd1 FF\n", {{0, 0, 1, 8}}, 3},
        {"the reset pulse turns the chips off", "ks0108-128x64", on + "d FF\nreset\n", {}},
    });
}

// The first address byte is the row, the second the word. 9F 8F is row 31, word 15: in the lower
// half that is y = 32 + 31 = 63, x = 112-127, and the third byte wraps to word 0, at y = 31 in the
// upper half.
TEST(St7920, GraphicsRamAndItsHalves) {
    // The order matters: 34 enters the extended set before 36 turns graphics on, because one
    // function set cannot change both. Display on, 0C, belongs to the basic set and so comes
    // first.
    const std::string gfx = "c 30 0C 34 36\n";
    RunCases({
        {"power-on: display off", "st7920-128x64", "c 34 36\nc 80 80\nd FF FF\n", {}},
        {"the first word, high byte leftmost", "st7920-128x64", gfx + "c 80 80\nd FF 00\n", {{0, 0, 8, 1}}},
        {"bit 7 of the high byte is leftmost", "st7920-128x64", gfx + "c 80 80\nd 80 01\n", {{0, 0, 1, 1}, {15, 0, 16, 1}}},
        {"the address counts up after every second byte", "st7920-128x64", gfx + "c 85 80\nd 01 80 FF\n",
         {{7, 5, 9, 6}, {16, 5, 24, 6}}},
        {"words 8-15 are the lower half", "st7920-128x64", gfx + "c 80 88\nd FF FF\n", {{0, 32, 16, 33}}},
        {"word 15 wraps to word 0 of the same row", "st7920-128x64", gfx + "c 9F 8F\nd FF FF FF\n",
         {{112, 63, 128, 64}, {0, 31, 8, 32}}},
        {"GDRAM rows 32-63 are not on a 128x64 glass", "st7920-128x64", gfx + "c A0 80\nd FF FF\n", {}},
        {"graphics on straight from the basic set takes RE only", "st7920-128x64", "c 30 0C 36\nc 80 80\nd FF FF\n", {}},
        {"function set bit 3 is don't care", "st7920-128x64", "c 38 0C 3C 3E\nc 80 80\nd FF FF\n", {{0, 0, 16, 1}}},
        {"display off in the basic set", "st7920-128x64", gfx + "c 80 80\nd FF FF\nc 30 08\n", {}},
        {"sleep and wake in the extended set", "st7920-128x64", gfx + "c 80 80\nd FF FF\nc 08 0C\n", {{0, 0, 16, 1}}},
        {"text writes are dropped", "st7920-128x64", gfx + "c 30 80\nd 41 42\n", {}},
        {"00 is no instruction", "st7920-128x64", gfx + "c 00\nc 80 80\nd FF FF\n", {{0, 0, 16, 1}}, 1},
    });
}

// D3 sets X to 0x53 = 83 and 45 selects bank 5, so 80 lights the last pixel (83, 47) and the next
// byte starts again at bank 0, X 0.
TEST(Pcd8544, BanksAddressingAndDisplayControl) {
    // It ends with 20 so that rows start with H=0, where 80-FF set X and 40-45 the bank; 0C then
    // selects normal display.
    const std::string init = "c 21 BF 04 14 20 0C\n";
    // Vertical addressing from bank 5, X 0 puts 80 at (0, 47), then moves to the top of column 1,
    // so the two 01 bytes light (1, 0) and (1, 8). E0 asks for X = 96, past the last column 83,
    // and nothing is stored.
    RunCases({
        {"power-on: power-down", "pcd8544-84x48", "c 09\n", {}},
        {"typical init, one byte", "pcd8544-84x48", init + "d FF\n", {{0, 0, 1, 8}}},
        {"with H=1 80-FF set Vop, not X", "pcd8544-84x48", init + "c 21 85 20\nd FF\n", {{0, 0, 1, 8}}},
        {"with H=0 80-FF set X", "pcd8544-84x48", init + "c 85 42\nd FF\n", {{5, 16, 6, 24}}},
        {"horizontal addressing wraps the last bank to the first", "pcd8544-84x48", init + "c 45 D3\nd 80 01\n",
         {{83, 47, 84, 48}, {0, 0, 1, 1}}},
        {"vertical addressing goes down the banks", "pcd8544-84x48", init + "c 22 45\nd 80 01 01\n",
         {{0, 47, 1, 48}, {1, 0, 1 + 1, 1}, {1, 8, 2, 9}}},
        {"blank", "pcd8544-84x48", init + "d FF\nc 08\n", {}},
        {"all segments on", "pcd8544-84x48", init + "c 09\n", {{0, 0, 84, 48}}},
        {"inverse video", "pcd8544-84x48", init + "d FF\nc 0D\n", {{1, 0, 84, 48}, {0, 8, 1, 48}}},
        {"power-down keeps the RAM", "pcd8544-84x48", init + "d FF\nc 24\nc 20\n", {{0, 0, 1, 8}}},
        {"undefined codes are ignored", "pcd8544-84x48", init + "c 0A 46 10\nd FF\n", {{0, 0, 1, 8}}, 3},
        {"X beyond the RAM drops the write", "pcd8544-84x48", init + "c E0\nd FF\n", {}},
    });
}

}  // namespace
