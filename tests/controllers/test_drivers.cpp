// Byte streams shaped as firmware drivers send them: vendors' init
// sequences, whole frames and frames in pieces, flipped mounting, partial
// updates and power save. Each must leave exactly the driver's picture.
#include <gtest/gtest.h>

#include "tests/controllers/controller_fixture.h"

namespace {

using ctltest::DataLine;
using ctltest::GlassIs;
using ctltest::Picture;

// The cell (x, y) of a picture in pages: 8 rows a byte, bit 0 on top.
bool PageBit(const std::vector<std::uint8_t>& pic, int width, int x, int y) {
    return (pic[static_cast<std::size_t>(y / 8 * width + x)] >> (y % 8)) & 1;
}

// `bytes` as data lines of `piece` bytes each, as drivers cut their writes.
std::string InPieces(const std::uint8_t* bytes, std::size_t n, std::size_t piece, const char* prefix = "d") {
    std::string out;
    for (std::size_t i = 0; i < n; i += piece)
        out += DataLine(std::vector<std::uint8_t>(bytes + i, bytes + std::min(n, i + piece)), prefix);
    return out;
}

std::string Hex(unsigned v) {
    static const char* const kHex = "0123456789ABCDEF";
    return {kHex[(v >> 4) & 15], kHex[v & 15]};
}

// The SSD1306 128x64 init that vendors' sample code sends, horizontal mode.
constexpr const char* kSsd1306Init =
    "c AE\nc D5 80\nc A8 3F\nc D3 00\nc 40\nc 8D 14\nc 20 00\nc A1\nc C8\nc DA 12\nc 81 CF\nc D9 F1\n"
    "c DB 40\nc A4\nc A6\nc 2E\nc AF\n";

TEST(Drivers, Ssd1306WholeFrameInHorizontalMode) {
    const auto pic = Picture(1024, 7);
    const std::string log = std::string(kSsd1306Init) + "c 21 00 7F\nc 22 00 07\n" + InPieces(pic.data(), 1024, 16);
    auto m = ctltest::Play("ssd1306-128x64", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, x, y); }));
    EXPECT_EQ(m->Chip().IgnoredBytes(), 0u);
}

TEST(Drivers, Ssd1306PageBufferDriverSendsTheFrameInPieces) {
    // One page at a time, each in tiles of 8 columns with the column set
    // before every tile, in page addressing mode.
    const auto pic = Picture(1024, 8);
    std::string log = "c AE D5 80 A8 3F D3 00 40 8D 14 A1 C8 DA 12 81 CF D9 F1 DB 40 A4 A6 AF\n";
    for (int page = 0; page < 8; ++page)
        for (int tile = 0; tile < 16; ++tile) {
            const int col = tile * 8;
            log += "c 1" + Hex(static_cast<unsigned>(col >> 4)).substr(1) + " 0" + Hex(static_cast<unsigned>(col & 15)).substr(1) +
                   " B" + Hex(static_cast<unsigned>(page)).substr(1) + "\n";
            log += InPieces(&pic[static_cast<std::size_t>(page * 128 + col)], 8, 8);
        }
    auto m = ctltest::Play("ssd1306-128x64", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, x, y); }));
}

TEST(Drivers, Ssd1306FlippedMountingPartialUpdateAndPowerSave) {
    const auto pic = Picture(1024, 9);
    std::string flipped = kSsd1306Init;
    flipped.replace(flipped.find("c A1\nc C8\n"), 10, "c A0\nc C0\n");
    const std::string frame = "c 21 00 7F\nc 22 00 07\n" + InPieces(pic.data(), 1024, 32);

    auto m = ctltest::Play("ssd1306-128x64", flipped + frame);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, 127 - x, 63 - y); }));
    // Inverse set before the frame: every byte written lights its clear bits.
    m = ctltest::Play("ssd1306-128x64", flipped + "c A7\n" + frame);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return !PageBit(pic, 128, 127 - x, 63 - y); }));
    m = ctltest::Play("ssd1306-128x64", std::string(kSsd1306Init) + "c A7\n" + frame);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return !PageBit(pic, 128, x, y); }));

    // A partial update: columns 32-63 of pages 2-3 only.
    const auto patch = Picture(64, 10);
    m = ctltest::Play("ssd1306-128x64", std::string(kSsd1306Init) + frame + "c 21 20 3F\nc 22 02 03\n" + InPieces(patch.data(), 64, 16));
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) {
        if (x >= 32 && x < 64 && y >= 16 && y < 32) return PageBit(patch, 32, x - 32, y - 16);
        return PageBit(pic, 128, x, y);
    }));

    // Power save: display off darkens the glass and keeps the RAM.
    m = ctltest::Play("ssd1306-128x64", std::string(kSsd1306Init) + frame + "c AE\n");
    EXPECT_TRUE(GlassIs(m->GetGlass(), [](int, int) { return false; }));
    m = ctltest::Play("ssd1306-128x64", std::string(kSsd1306Init) + frame + "c AE\nc 8D 10\nc 8D 14\nc AF\n");
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, x, y); }));
}

TEST(Drivers, RamNeverClearedShowsThePowerOnPattern) {
    const lcdsim::controllers::PowerOnRam seeded{true, 1234};
    const std::string init = std::string(kSsd1306Init) + "c 21 00 7F\nc 22 00 00\n" + DataLine(std::vector<std::uint8_t>(128, 0));
    auto m = ctltest::Play("ssd1306-128x64", init, seeded);
    int noise = 0;
    for (int y = 8; y < 64; ++y)
        for (int x = 0; x < 128; ++x) noise += m->GetGlass().At(x, y);
    EXPECT_GT(noise, 1000);  // about half of 7168
    for (int x = 0; x < 128; ++x) EXPECT_EQ(m->GetGlass().At(x, 0), 0);
    // Zero RAM by default: the same driver shows a clean glass.
    m = ctltest::Play("ssd1306-128x64", init);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [](int, int) { return false; }));
}

TEST(Drivers, Sh1106PageByPageWithTheColumnOffset) {
    const auto pic = Picture(1024, 11);
    std::string log = "c AE D5 80 A8 3F D3 00 40 AD 8B A1 C8 DA 12 81 80 D9 22 DB 35 A4 A6 AF\n";
    for (int page = 0; page < 8; ++page) {
        log += "c B" + Hex(static_cast<unsigned>(page)).substr(1) + " 02 10\n";
        log += InPieces(&pic[static_cast<std::size_t>(page * 128)], 128, 32);
    }
    // A driver that writes the whole 132-column RAM shows its edges: seeded
    // RAM left in columns the 128-byte writes above never reach.
    auto m = ctltest::Play("sh1106-128x64", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, x, y); }));

    std::string naive = "c AE A1 C8 AF\n";  // an SSD1306 driver: column 0, no offset
    for (int page = 0; page < 8; ++page)
        naive += "c B" + Hex(static_cast<unsigned>(page)).substr(1) + " 00 10\n" + DataLine(std::vector<std::uint8_t>(128, 0));
    m = ctltest::Play("sh1106-128x64", naive, {true, 5});
    int edge = 0, rest = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) (x >= 126 ? edge : rest) += m->GetGlass().At(x, y);
    EXPECT_GT(edge, 20);
    EXPECT_EQ(rest, 0);
}

TEST(Drivers, Ssd1306On128x32) {
    const auto pic = Picture(512, 12);
    const std::string log = "c AE D5 80 A8 1F D3 00 40 8D 14 20 00 A1 C8 DA 02 81 8F D9 F1 DB 40 A4 A6 AF\n"
                            "c 21 00 7F 22 00 03\n" + InPieces(pic.data(), 512, 64);
    auto m = ctltest::Play("ssd1306-128x32", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 128, x, y); }));
}

TEST(Drivers, St7565AndUc1701PageWrites) {
    struct Case {
        const char* module;
        const char* init;
        int width;
    };
    const Case cases[] = {
        {"st7565-128x64", "c E2\nc 40 A1 C0 A6 A2 2C\nc 2E\nc 2F\nc F8 00 27 81 18 AC AF\n", 128},
        {"uc1701-102x64", "c E2 40 A1 C0 A4 A6 A2 2F 27 81 0E FA 90 AF\n", 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        const auto pic = Picture(static_cast<std::size_t>(c.width) * 8, 13);
        std::string log = c.init;
        for (int page = 0; page < 8; ++page) {
            log += "c B" + Hex(static_cast<unsigned>(page)).substr(1) + " 10 00\n";
            log += InPieces(&pic[static_cast<std::size_t>(page * c.width)], static_cast<std::size_t>(c.width), 17);
        }
        auto m = ctltest::Play(c.module, log);
        EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, c.width, x, y); }));
        EXPECT_EQ(m->Chip().IgnoredBytes(), 0u);
        // Power save: display off, all points on; then back.
        m = ctltest::Play(c.module, log + "c AE A5\n");
        EXPECT_TRUE(GlassIs(m->GetGlass(), [](int, int) { return false; }));
        m = ctltest::Play(c.module, log + "c AE A5\nc A4 AF\n");
        EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, c.width, x, y); }));
    }
}

TEST(Drivers, Ks0108ChipByChip) {
    const auto pic = Picture(192 * 8, 14);
    std::string log = "c C0\nc 3F\n";
    for (int chip = 1; chip <= 3; ++chip)
        for (int page = 0; page < 8; ++page) {
            const std::string c = "c" + std::to_string(chip);
            log += c + " B" + Hex(static_cast<unsigned>(8 + page)).substr(1) + " 40\n";
            std::vector<std::uint8_t> half(64);
            for (int y = 0; y < 64; ++y) half[static_cast<std::size_t>(y)] = pic[static_cast<std::size_t>(page * 192 + (chip - 1) * 64 + y)];
            log += InPieces(half.data(), 64, 64, ("d" + std::to_string(chip)).c_str());
        }
    auto m = ctltest::Play("ks0108-192x64", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 192, x, y); }));
}

TEST(Drivers, St7920RowByRow) {
    // Rows MSB leftmost, 16 bytes a row; each row addressed by its half.
    std::vector<std::uint8_t> rows = Picture(64 * 16, 15);
    std::string log = "c 30\nc 30\nc 0C\nc 01\nc 06\nc 34\nc 36\n";
    for (int y = 0; y < 64; ++y) {
        log += "c " + Hex(0x80u | static_cast<unsigned>(y % 32)) + " " + Hex(0x80u | static_cast<unsigned>(y / 32 * 8)) + "\n";
        log += InPieces(&rows[static_cast<std::size_t>(y * 16)], 16, 16);
    }
    auto m = ctltest::Play("st7920-128x64", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) {
        return (rows[static_cast<std::size_t>(y * 16 + x / 8)] >> (7 - x % 8)) & 1;
    }));
}

TEST(Drivers, Pcd8544WholeFrame) {
    const auto pic = Picture(504, 16);
    const std::string log = "reset\nc 21 BF 04 14 20 0C\nc 80 40\n" + InPieces(pic.data(), 504, 24);
    auto m = ctltest::Play("pcd8544-84x48", log);
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 84, x, y); }));
    // Power-down and back: the picture stays.
    m = ctltest::Play("pcd8544-84x48", log + "c 24\n");
    EXPECT_TRUE(GlassIs(m->GetGlass(), [](int, int) { return false; }));
    m = ctltest::Play("pcd8544-84x48", log + "c 24\nc 20\n");
    EXPECT_TRUE(GlassIs(m->GetGlass(), [&](int x, int y) { return PageBit(pic, 84, x, y); }));
}

}  // namespace
