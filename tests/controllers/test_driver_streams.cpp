// The traffic firmware drivers send, replayed on every module of the table
// through the C API (as a user's host build drives it) and through
// lcdsim-render --bus (as CI replays a recorded log): the vendors' init
// sequences, whole frames, frames in pieces from page-buffer drivers,
// flipped mounting, partial updates, power save, inverse and all-on,
// contrast changes in the middle of a frame, and RAM never cleared. Each
// stage of a case is checked cell by cell against the picture the driver
// drew, drawn here independently of the controllers.
#include <gtest/gtest.h>
#include <lcdsim/lcdsim.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- pictures

// A picture as the driver's frame buffer holds it: (x, y) lit or not, in
// glass coordinates of the module as normally mounted.
using Picture = std::function<bool(int x, int y)>;

// A border, a diagonal and hashed cells elsewhere: a column or row out of
// place, a mirrored axis or a reversed bit order all show.
Picture Drawing(int w, int h, std::uint32_t seed) {
    return [=](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || x == y) return true;
        std::uint32_t v = static_cast<std::uint32_t>(x + 1) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y + 1) * 0x85EBCA77u ^
                          (seed + 1) * 0xC2B2AE3Du;
        v ^= v >> 15, v *= 0x2C1B3C6Du, v ^= v >> 12, v *= 0x297A2D39u, v ^= v >> 15;
        return ((v >> 11) & 1u) != 0;
    };
}

// Turned by 180 degrees: a module driven in the other orientation.
Picture Rotated(Picture p, int w, int h) {
    return [=](int x, int y) { return p(w - 1 - x, h - 1 - y); };
}

// `patch` inside x0 <= x < x1, y0 <= y < y1, `base` elsewhere.
Picture Patched(Picture base, Picture patch, int x0, int y0, int x1, int y1) {
    return [=](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1 ? patch(x, y) : base(x, y); };
}

// Glass row y showing picture row (y + lines) mod h: a start line moved on.
Picture StartedAt(Picture p, int h, int lines) {
    return [=](int x, int y) { return p(x, (y + lines) % h); };
}

// The frame buffer of a page-organised controller: byte page * w + x holds
// rows 8 page to 8 page + 7 of column x, bit 0 on top.
Bytes Pages(const Picture& p, int w, int h) {
    Bytes out(static_cast<std::size_t>(w * ((h + 7) / 8)));
    for (int page = 0; page < (h + 7) / 8; ++page)
        for (int x = 0; x < w; ++x) {
            std::uint8_t b = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (p(x, page * 8 + bit)) b = static_cast<std::uint8_t>(b | 1u << bit);
            out[static_cast<std::size_t>(page * w + x)] = b;
        }
    return out;
}

// Columns x0 <= x < x1 of one page of a page buffer `w` wide.
Bytes Slice(const Bytes& pages, int w, int page, int x0, int x1) {
    const auto from = pages.begin() + page * w + x0;
    return Bytes(from, from + (x1 - x0));
}

// One row of a row-organised buffer: bytes x0/8 .. x1/8-1 of row y, the
// most significant bit leftmost (the ST7920's graphics RAM).
Bytes RowBytes(const Picture& p, int y, int x0, int x1) {
    Bytes out;
    for (int x = x0; x < x1; x += 8) {
        std::uint8_t b = 0;
        for (int i = 0; i < 8; ++i)
            if (p(x + i, y)) b = static_cast<std::uint8_t>(b | 0x80u >> i);
        out.push_back(b);
    }
    return out;
}

// ---------------------------------------------------------------- the bus

// What each cell of the glass must be: lit, dark, or either (RAM the
// driver never wrote, seeded at power-on).
enum class Want { Dark, Lit, Any };
using Expected = std::function<Want(int x, int y)>;

Expected Shows(Picture p) {
    return [=](int x, int y) { return p(x, y) ? Want::Lit : Want::Dark; };
}
Expected ShowsInverse(Picture p) {
    return [=](int x, int y) { return p(x, y) ? Want::Dark : Want::Lit; };
}
const Expected kDark = [](int, int) { return Want::Dark; };
const Expected kAllLit = [](int, int) { return Want::Lit; };

struct Tx {
    enum Kind { Command, Data, Reset } kind;
    int chip;  // 0: every chip (the single chip of a one-chip module)
    Bytes bytes;
};

// A stage of the traffic and the glass it must leave; at least `noise`
// of the cells that may be either must be lit.
struct Stage {
    std::string what;
    std::vector<Tx> txs;
    Expected expect;
    int noise = 0;
};

// Collects a driver's transactions into stages.
class Bus {
public:
    // One transaction of command bytes.
    void C(Bytes b, int chip = 0) { m_txs.push_back({Tx::Command, chip, std::move(b)}); }
    // A command a transaction, as drivers that send each through its own
    // I2C write or chip select do.
    void CEach(const Bytes& b, int chip = 0) {
        for (std::uint8_t v : b) C({v}, chip);
    }
    // Data, cut into transactions of at most `piece` bytes (0: one).
    void D(const Bytes& b, int chip = 0, std::size_t piece = 0) {
        if (piece == 0) piece = b.size();
        for (std::size_t i = 0; i < b.size(); i += piece)
            m_txs.push_back({Tx::Data, chip, Bytes(b.begin() + static_cast<std::ptrdiff_t>(i),
                                                   b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), i + piece)))});
    }
    void ResetPulse() { m_txs.push_back({Tx::Reset, 0, {}}); }
    void Expect(std::string what, Expected e, int noise = 0) {
        m_stages.push_back({std::move(what), std::move(m_txs), std::move(e), noise});
        m_txs.clear();
    }
    const std::vector<Stage>& Stages() const { return m_stages; }

private:
    std::vector<Tx> m_txs;
    std::vector<Stage> m_stages;
};

struct Case {
    std::string name;
    std::string module;
    std::function<void(Bus&)> drive;
    std::uint64_t ignored = 0;                // bytes the chip ignores over the whole case
    std::optional<std::uint32_t> seed = {};  // RAM at power-on: zero, or seeded
};

// Compares a glass read through `lit` with a stage's expectation.
void CheckGlass(const std::string& where, int w, int h, const std::function<bool(int, int)>& lit, const Stage& stage) {
    int wrong = 0, noise = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = lit(x, y);
            const Want want = stage.expect(x, y);
            if (want == Want::Any) {
                noise += on ? 1 : 0;
                continue;
            }
            if (on == (want == Want::Lit)) continue;
            if (++wrong <= 8) first += " (" + std::to_string(x) + "," + std::to_string(y) + ")" + (on ? "lit" : "dark");
        }
    EXPECT_EQ(wrong, 0) << where << ", " << stage.what << ": " << wrong << " cells differ:" << first;
    EXPECT_GE(noise, stage.noise) << where << ", " << stage.what << ": too few lit cells where the RAM was never written";
}

struct PanelFree {
    void operator()(lcdsim_panel* p) const { lcdsim_panel_free(p); }
};
struct ControllerFree {
    void operator()(lcdsim_controller* c) const { lcdsim_controller_free(c); }
};

// A glass as --cells writes it: '#' lit, '.' dark, a line a row.
using CellsText = std::string;

CellsText CellsOf(int w, int h, const std::function<bool(int, int)>& lit) {
    CellsText out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out += lit(x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The case through the C API: every transaction a call, every stage's
// glass read back with lcdsim_get_dot. Returns the glass of each stage.
std::vector<CellsText> ThroughTheCApi(const Case& c, const std::vector<Stage>& stages, int& w, int& h) {
    std::vector<CellsText> glasses;
    std::unique_ptr<lcdsim_panel, PanelFree> panel(lcdsim_panel_new(8, 8, 2));
    std::unique_ptr<lcdsim_controller, ControllerFree> ctl(lcdsim_controller_new(panel.get(), c.module.c_str()));
    if (!ctl) {
        ADD_FAILURE() << lcdsim_last_error();
        return glasses;
    }
    if (c.seed) {
        EXPECT_EQ(lcdsim_controller_power_on(ctl.get(), 1, *c.seed), LCDSIM_OK);
    }
    const int single = lcdsim_controller_chips(ctl.get()) == 1 ? 1 : 0;
    w = lcdsim_width(panel.get()), h = lcdsim_height(panel.get());
    for (const Stage& stage : stages) {
        for (const Tx& tx : stage.txs) {
            const int chip = tx.chip == 0 ? single : tx.chip;
            int rc = LCDSIM_OK;
            if (tx.kind == Tx::Reset) rc = lcdsim_controller_reset(ctl.get());
            if (tx.kind == Tx::Command) rc = lcdsim_controller_command(ctl.get(), chip, tx.bytes.data(), tx.bytes.size());
            if (tx.kind == Tx::Data) rc = lcdsim_controller_data(ctl.get(), chip, tx.bytes.data(), tx.bytes.size());
            EXPECT_EQ(rc, LCDSIM_OK) << lcdsim_last_error();
        }
        const auto lit = [&](int x, int y) { return lcdsim_get_dot(panel.get(), x, y) == 1; };
        CheckGlass("C API", w, h, lit, stage);
        glasses.push_back(CellsOf(w, h, lit));
    }
    EXPECT_EQ(lcdsim_controller_ignored(ctl.get()), c.ignored) << "C API";
    return glasses;
}

std::string Hex(std::uint8_t v) {
    static const char* const kDigits = "0123456789ABCDEF";
    return {kDigits[v >> 4], kDigits[v & 15]};
}

// The case as a bus log, a frame line after every stage.
std::string BusLog(const std::vector<Stage>& stages) {
    std::string log = "# " + std::to_string(stages.size()) + " stages\n";
    for (const Stage& stage : stages) {
        log += "# " + stage.what + "\n";
        for (const Tx& tx : stage.txs) {
            if (tx.kind == Tx::Reset) {
                log += "reset\n";
                continue;
            }
            log += tx.kind == Tx::Command ? "c" : "d";
            if (tx.chip != 0) log += std::to_string(tx.chip);
            for (std::uint8_t b : tx.bytes) log += " " + Hex(b);
            log += "\n";
        }
        log += "frame\n";
    }
    return log;
}

// The case replayed by lcdsim-render --bus, a --cells picture a stage; with
// no ignored bytes expected, under --bus-strict too. Each picture must also
// be the glass the C API showed, seeded noise included.
void ThroughTheRenderer(const Case& c, const std::vector<Stage>& stages, int w, int h,
                        const std::vector<CellsText>& viaApi) {
    testsupport::ScratchDir dir("lcdsim-drivers");
    ASSERT_FALSE(dir.Path().empty());
    testsupport::WriteFile(dir / "driver.log", BusLog(stages));
    std::vector<std::string> args{"--bus", c.module, "driver.log", "--cells", "glass.txt"};
    if (c.seed) args.insert(args.end(), {"--bus-seed", std::to_string(*c.seed)});
    if (c.ignored == 0) args.push_back("--bus-strict");
    const int status = testsupport::RunProgram(LCDSIM_RENDER, args, dir.Path(), "> out.txt 2> err.txt");
    const std::string err = testsupport::ReadFile(dir / "err.txt");
    ASSERT_EQ(status, 0) << err;
    if (c.ignored > 0) {
        EXPECT_NE(err.find("ignored " + std::to_string(c.ignored) + " byte"), std::string::npos) << err;
    }
    for (std::size_t i = 0; i < stages.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "glass-%03zu.txt", i + 1);
        const CellsText cells = testsupport::ReadFile(dir / name);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>((w + 1) * h)) << name;
        CheckGlass("lcdsim-render --bus", w, h, [&](int x, int y) { return cells[static_cast<std::size_t>(y * (w + 1) + x)] == '#'; },
                   stages[i]);
        if (i < viaApi.size()) {
            EXPECT_EQ(testsupport::FirstDifferentLine(viaApi[i], cells), "") << stages[i].what << ": the C API and --bus differ";
        }
    }
}

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module + ": " + c.name);
        Bus bus;
        c.drive(bus);
        int w = 0, h = 0;
        const std::vector<CellsText> viaApi = ThroughTheCApi(c, bus.Stages(), w, h);
        ASSERT_GT(w, 0);
        ThroughTheRenderer(c, bus.Stages(), w, h, viaApi);
    }
}

// ---------------------------------------------------------------- SSD1306, SSD1309, SH1106

// The init of the SSD1306 application note and of the common libraries for
// a 128x64 module on its charge pump: horizontal addressing, upright (A1,
// C8), COM pins alternative.
const Bytes kSsd1306Init64 = {0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20, 0x00, 0xA1,
                              0xC8, 0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, 0xAF};
// The same for a 128x32 module: multiplex 32, COM pins sequential.
const Bytes kSsd1306Init32 = {0xAE, 0xD5, 0x80, 0xA8, 0x1F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20, 0x00, 0xA1,
                              0xC8, 0xDA, 0x02, 0x81, 0x8F, 0xD9, 0xF1, 0xDB, 0x40, 0xA4, 0xA6, 0x2E, 0xAF};
// The init of tile-based libraries: the same commands with scrolling off
// and the display left off until power save ends (AF).
const Bytes kTileInit = {0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0x8D, 0x14, 0x20, 0x00, 0xA1,
                         0xC8, 0xDA, 0x12, 0x81, 0xCF, 0xD9, 0xF1, 0xDB, 0x40, 0x2E, 0xA4, 0xA6};

// Flipped: A0 and C0 where the init has A1 and C8.
Bytes Flipped(Bytes init) {
    for (std::uint8_t& b : init) {
        if (b == 0xA1) {
            b = 0xA0;
        } else if (b == 0xC8) {
            b = 0xC0;
        }
    }
    return init;
}

// A whole frame in horizontal addressing after its windows, as full-frame
// drivers send it: page window 0 to FF (taken as 7), column window 0-127.
void WholeFrame(Bus& bus, const Bytes& pages, std::size_t piece) {
    bus.C({0x22, 0x00, 0xFF, 0x21, 0x00, 0x7F});
    bus.D(pages, 0, piece);
}

// A tile row (one page) at a time, the column set through its nibbles
// before the page, as page-buffer drivers send it; `offset` is the
// module's first column (2 on the SH1106).
void TileRows(Bus& bus, const Bytes& pages, int pagesOf, int offset, std::size_t piece, int x0 = 0, int x1 = 128) {
    for (int page = 0; page < pagesOf; ++page) {
        const int col = x0 + offset;
        bus.C({static_cast<std::uint8_t>(0x10 | col >> 4), static_cast<std::uint8_t>(col & 15),
               static_cast<std::uint8_t>(0xB0 | page)});
        bus.D(Slice(pages, 128, page, x0, x1), 0, piece);
    }
}

// Vendors' sample code in page addressing: page first, then the column.
void PageByPage(Bus& bus, const Bytes& pages, int pagesOf, int offset, std::size_t piece) {
    for (int page = 0; page < pagesOf; ++page) {
        bus.C({static_cast<std::uint8_t>(0xB0 | page), static_cast<std::uint8_t>(offset & 15),
               static_cast<std::uint8_t>(0x10 | offset >> 4)});
        bus.D(Slice(pages, 128, page, 0, 128), 0, piece);
    }
}

// A page-buffer driver with windows: `band` pages at a time, each band
// behind a column and a page window.
void Bands(Bus& bus, const Bytes& pages, int band) {
    for (int page = 0; page < 8; page += band) {
        bus.C({0x21, 0x00, 0x7F, 0x22, static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(page + band - 1)});
        Bytes bytes;
        for (int p = page; p < page + band; ++p) {
            const Bytes row = Slice(pages, 128, p, 0, 128);
            bytes.insert(bytes.end(), row.begin(), row.end());
        }
        bus.D(bytes, 0, 32);
    }
}

// The dirty rectangle of columns x0..x1-1 and pages p0..p1-1, behind its
// windows in horizontal addressing.
void DirtyRect(Bus& bus, const Bytes& pages, int x0, int x1, int p0, int p1) {
    bus.C({0x21, static_cast<std::uint8_t>(x0), static_cast<std::uint8_t>(x1 - 1), 0x22, static_cast<std::uint8_t>(p0),
           static_cast<std::uint8_t>(p1 - 1)});
    Bytes bytes;
    for (int p = p0; p < p1; ++p) {
        const Bytes row = Slice(pages, 128, p, x0, x1);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    bus.D(bytes, 0, 16);
}

TEST(DriverStreams, Ssd1306) {
    const Picture a = Drawing(128, 64, 1), b = Drawing(128, 64, 2);
    const Bytes pa = Pages(a, 128, 64), pb = Pages(b, 128, 64);
    // The rectangle x 40-87, rows 16-39 (pages 2-4) of b over a.
    const Picture ab = Patched(a, b, 40, 16, 88, 40);
    RunCases({
        {"full-frame driver: one init transaction, the frame in I2C writes of 31 bytes", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             WholeFrame(bus, pa, 31);
             bus.Expect("frame", Shows(a));
             WholeFrame(bus, pb, 31);
             bus.Expect("next frame over it", Shows(b));
             bus.ResetPulse();
             bus.Expect("reset pulse: display off", kDark);
             bus.C(kSsd1306Init64);
             bus.Expect("init again: the RAM kept through the reset", Shows(b));
         }},
        {"a command a transaction, the frame in one SPI write", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.CEach(kSsd1306Init64);
             bus.CEach({0x21, 0x00, 0x7F, 0x22, 0x00, 0x07});
             bus.D(pa);
             bus.Expect("frame", Shows(a));
         }},
        {"page-buffer driver: one tile row at a time, the column by its nibbles", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kTileInit);
             TileRows(bus, pa, 8, 0, 32);
             bus.Expect("written while the display is still off", kDark);
             bus.C({0xAF});
             bus.Expect("power save ends", Shows(a));
             // A partial update of tiles 5-10 (x 40-87) in pages 2-4.
             for (int page = 2; page < 5; ++page) {
                 bus.C({0x12, 0x08, static_cast<std::uint8_t>(0xB0 | page)});
                 bus.D(Slice(pb, 128, page, 40, 88));
             }
             bus.Expect("tiles updated", Shows(ab));
         }},
        {"page addressing as vendors' sample code writes it", "ssd1306-128x64",
         [&](Bus& bus) {
             Bytes init = kSsd1306Init64;
             init[11] = 0x02;  // 20 02: page addressing
             bus.C(init);
             PageByPage(bus, pa, 8, 0, 0);
             bus.Expect("frame", Shows(a));
             // The column wraps within the page in page addressing: 128
             // more bytes from column 64 end at column 63 of the same page.
             bus.C({0xB3, 0x00, 0x14});
             const Bytes row = Slice(pb, 128, 3, 0, 128);
             Bytes rotated(row.begin() + 64, row.end());
             rotated.insert(rotated.end(), row.begin(), row.begin() + 64);
             bus.D(rotated);
             bus.Expect("page 3 from the middle", Shows(Patched(a, b, 0, 24, 128, 32)));
         }},
        {"page-buffer driver with windows, two pages a band", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             Bands(bus, pa, 2);
             bus.Expect("frame", Shows(a));
             Bands(bus, pb, 4);
             bus.Expect("four pages a band", Shows(b));
         }},
        {"vertical addressing, a column at a time", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             bus.C({0x20, 0x01, 0x21, 0x00, 0x7F, 0x22, 0x00, 0x07});
             Bytes columns;
             for (int x = 0; x < 128; ++x)
                 for (int page = 0; page < 8; ++page) columns.push_back(pa[static_cast<std::size_t>(page * 128 + x)]);
             bus.D(columns, 0, 24);
             bus.Expect("frame", Shows(a));
         }},
        {"flipped mounting: A0 and C0 turn the picture by 180 degrees", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(Flipped(kSsd1306Init64));
             WholeFrame(bus, pa, 64);
             bus.Expect("frame", Shows(Rotated(a, 128, 64)));
             DirtyRect(bus, pb, 40, 88, 2, 5);
             bus.Expect("dirty rectangle, turned with it", Shows(Rotated(ab, 128, 64)));
             bus.C({0xA1, 0xC8});
             bus.Expect("turned upright again", Shows(ab));
         }},
        {"partial update, power save, inverse, all on and contrast mid-frame", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             // The frame in four pieces with contrast changes between them,
             // their values the codes of other commands.
             bus.C({0x22, 0x00, 0x07, 0x21, 0x00, 0x7F});
             const Bytes contrasts[] = {{0x81, 0xAE}, {0x81, 0xA7}, {0x81, 0x40}};
             for (int piece = 0; piece < 4; ++piece) {
                 bus.D(Bytes(pa.begin() + piece * 256, pa.begin() + piece * 256 + 256));
                 if (piece < 3) bus.C(contrasts[piece]);
             }
             bus.Expect("frame", Shows(a));
             DirtyRect(bus, pb, 40, 88, 2, 5);
             bus.Expect("dirty rectangle", Shows(ab));
             bus.C({0xAE});
             bus.Expect("display off", kDark);
             bus.C({0x8D, 0x10});
             WholeFrame(bus, pb, 128);
             bus.Expect("written while off, the pump off too", kDark);
             bus.C({0x8D, 0x14, 0xAF});
             bus.Expect("pump and display on: the RAM as written", Shows(b));
             bus.C({0xA7});
             bus.Expect("inverse", ShowsInverse(b));
             bus.C({0xA5});
             bus.Expect("entire display on", kAllLit);
             bus.C({0xA4, 0xA6});
             bus.Expect("back to the RAM", Shows(b));
         }},
        {"scrolling set up and stopped: its parameters taken, the RAM shown unscrolled", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             WholeFrame(bus, pa, 0);
             bus.C({0x26, 0x00, 0x00, 0x00, 0x07, 0x00, 0xFF, 0x2F});
             bus.Expect("horizontal scroll on", Shows(a));
             bus.C({0x2E, 0xA3, 0x00, 0x40, 0x29, 0x00, 0x00, 0x00, 0x07, 0x01, 0x2F});
             bus.Expect("vertical and horizontal scroll on", Shows(a));
             bus.C({0x2E});
             WholeFrame(bus, pb, 0);
             bus.Expect("scroll off, next frame", Shows(b));
         }},
        {"start line moved on for a hardware scroll", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             WholeFrame(bus, pa, 0);
             bus.C({0x40 | 13});
             bus.Expect("start line 13", Shows(StartedAt(a, 64, 13)));
             bus.C({0x40 | 63});
             bus.Expect("start line 63", Shows(StartedAt(a, 64, 63)));
         }},
        {"RAM never cleared: seeded power-on shows where the driver did not write", "ssd1306-128x64",
         [&](Bus& bus) {
             bus.C(kSsd1306Init64);
             DirtyRect(bus, pb, 40, 88, 2, 5);
             bus.Expect("only the rectangle written",
                        [&](int x, int y) {
                            if (x >= 40 && x < 88 && y >= 16 && y < 40) return b(x, y) ? Want::Lit : Want::Dark;
                            return Want::Any;
                        },
                        2000);
             WholeFrame(bus, Bytes(1024, 0), 0);
             DirtyRect(bus, pb, 40, 88, 2, 5);
             bus.Expect("cleared first", Shows(Patched([](int, int) { return false; }, b, 40, 16, 88, 40)));
         },
         0, 99},
        {"128x32: its own init, the frame over four pages", "ssd1306-128x32",
         [&](Bus& bus) {
             const Picture s = Drawing(128, 32, 3);
             bus.C(kSsd1306Init32);
             WholeFrame(bus, Pages(s, 128, 32), 31);
             bus.Expect("frame", Shows(s));
             const Picture t = Drawing(128, 32, 4);
             TileRows(bus, Pages(t, 128, 32), 4, 0, 0);
             bus.Expect("tile rows", Shows(t));
             bus.C({0xA0, 0xC0});
             bus.Expect("flipped", Shows(Rotated(t, 128, 32)));
         },
         0, 5},
        {"128x64 driven with the 128x32's sequential COM pins: rows interleave", "ssd1306-128x64",
         [&](Bus& bus) {
             Bytes init = kSsd1306Init64;
             init[15] = 0x02;  // DA 02
             bus.C(init);
             WholeFrame(bus, pa, 0);
             // The upper half of the picture on the even rows, the lower on the odd.
             bus.Expect("interleaved", Shows([&](int x, int y) { return a(x, y % 2 == 0 ? y / 2 : 32 + y / 2); }));
         }},
    });
}

TEST(DriverStreams, Ssd1309) {
    const Picture a = Drawing(128, 64, 6), b = Drawing(128, 64, 7);
    const Bytes pa = Pages(a, 128, 64), pb = Pages(b, 128, 64);
    // The SSD1309's own init: unlock, no charge pump (external VCC).
    const Bytes init = {0xFD, 0x12, 0xAE, 0xD5, 0xA0, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0xA1, 0xC8, 0xDA, 0x12,
                        0x81, 0xDF, 0xD9, 0x82, 0xDB, 0x34, 0x20, 0x00, 0xA4, 0xA6, 0xAF};
    RunCases({
        {"its own init, whole frame and page bands", "ssd1309-128x64",
         [&](Bus& bus) {
             bus.C(init);
             WholeFrame(bus, pa, 32);
             bus.Expect("frame", Shows(a));
             Bands(bus, pb, 2);
             bus.Expect("bands", Shows(b));
             bus.C({0xFD, 0x16, 0xAE, 0xA7});
             bus.Expect("locked: display off and inverse not taken", Shows(b));
             bus.C({0xFD, 0x12, 0xA7});
             bus.Expect("unlocked: inverse", ShowsInverse(b));
         },
         2, 60},
        {"an SSD1306 driver: the charge pump command is not the SSD1309's", "ssd1309-128x64",
         [&](Bus& bus) {
             bus.C(kTileInit);
             bus.C({0xAF});
             TileRows(bus, pa, 8, 0, 32);
             bus.Expect("frame", Shows(a));
             bus.C(Flipped({0xA1, 0xC8}));
             bus.Expect("flipped", Shows(Rotated(a, 128, 64)));
         },
         1},
    });
}

TEST(DriverStreams, Sh1106) {
    const Picture a = Drawing(128, 64, 8), b = Drawing(128, 64, 9);
    const Bytes pa = Pages(a, 128, 64), pb = Pages(b, 128, 64);
    // The SH1106's own init: DC-DC on (AD 8B), pump voltage, page addressing.
    const Bytes init = {0xAE, 0x02, 0x10, 0x40, 0xB0, 0x81, 0x80, 0xA1, 0xA6, 0xA8, 0x3F, 0xAD, 0x8B,
                        0x32, 0xC8, 0xD3, 0x00, 0xD5, 0x80, 0xD9, 0x1F, 0xDA, 0x12, 0xDB, 0x40, 0xAF};
    const Picture ab = Patched(a, b, 16, 8, 72, 48);
    RunCases({
        {"page by page at column 2, from seeded RAM", "sh1106-128x64",
         [&](Bus& bus) {
             bus.C(init);
             PageByPage(bus, pa, 8, 2, 0);
             bus.Expect("frame: the RAM columns off the glass keep their noise", Shows(a));
             // A partial update of x 16-71, pages 1-5, the contrast changed
             // halfway to values that look like a page and a display off.
             for (int page = 1; page < 6; ++page) {
                 bus.C({static_cast<std::uint8_t>(0xB0 | page), 0x02, 0x11});
                 bus.D(Slice(pb, 128, page, 16, 72), 0, 20);
                 if (page == 2) bus.C({0x81, 0xB3});
                 if (page == 3) bus.CEach({0x81, 0xAE});
             }
             bus.Expect("partial update", Shows(ab));
             bus.C({0xAE});
             bus.Expect("display off", kDark);
             bus.C({0xAF, 0xA7});
             bus.Expect("on again, inverse", ShowsInverse(ab));
         },
         0, 17},
        {"an SSD1306 tile driver with the SH1106's offset: the SSD1306-only bytes ignored", "sh1106-128x64",
         [&](Bus& bus) {
             bus.C(kTileInit);  // 8D, 20 and 2E are not SH1106 commands
             bus.C({0xAF});
             TileRows(bus, pa, 8, 2, 32);
             bus.Expect("frame", Shows(a));
             bus.C({0xA0, 0xC0});
             TileRows(bus, pb, 8, 2, 32);
             bus.Expect("flipped: the same offset serves both ways", Shows(Rotated(b, 128, 64)));
         },
         3},
        {"library inits with SSD1306 habits: memory mode 20 and the pump 8D ignored, their bytes taken as SH1106 codes",
         "sh1106-128x64",
         [&](Bus& bus) {
             // 20 ignored, 10 a column nibble; later 8D ignored, 14 a column nibble.
             bus.C({0xAE, 0x20, 0x10, 0xB0, 0xC8, 0x00, 0x10, 0x40, 0xA1, 0xA6, 0xA8, 0x3F, 0xA4, 0xD3, 0x00, 0xD5,
                    0xF0, 0xD9, 0x22, 0xDA, 0x12, 0xDB, 0x20, 0x8D, 0x14, 0xAF});
             PageByPage(bus, pa, 8, 2, 0);
             bus.Expect("frame", Shows(a));
             // DC-DC on, VPP, and memory mode 20 10 (ignored, then a column nibble).
             bus.C({0xAE, 0xD5, 0x80, 0xA8, 0x3F, 0xD3, 0x00, 0x40, 0xAD, 0x8B, 0xA1, 0xC8, 0xDA, 0x12, 0x81, 0xFF,
                    0xD9, 0x1F, 0xDB, 0x40, 0x33, 0xA6, 0x20, 0x10, 0xA4, 0xAF});
             // A dirty window: x 16-71 of pages 1-5, the column high nibble first.
             for (int page = 1; page < 6; ++page) {
                 bus.C({static_cast<std::uint8_t>(0xB0 | page), 0x11, 0x02});
                 bus.D(Slice(pb, 128, page, 16, 72), 0, 31);
             }
             bus.Expect("dirty window after the second init", Shows(ab));
         },
         3},
        {"a driver that forgets the offset: the picture two columns left, noise at the right edge", "sh1106-128x64",
         [&](Bus& bus) {
             bus.C(init);
             PageByPage(bus, pa, 8, 0, 0);
             bus.Expect("shifted", [&](int x, int y) {
                 if (x >= 126) return Want::Any;
                 return a(x + 2, y) ? Want::Lit : Want::Dark;
             }, 20);
         },
         0, 23},
    });
}

// ---------------------------------------------------------------- ST7565, UC1701

// Page writes with the column by its nibbles, column `offset` first.
void St7565Pages(Bus& bus, const Bytes& pages, int w, int offset, int x0, int x1, int p0, int p1, std::size_t piece) {
    for (int page = p0; page < p1; ++page) {
        const int col = offset + x0;
        bus.C({static_cast<std::uint8_t>(0xB0 | page), static_cast<std::uint8_t>(0x10 | col >> 4),
               static_cast<std::uint8_t>(col & 15)});
        bus.D(Slice(pages, w, page, x0, x1), 0, piece);
    }
}

TEST(DriverStreams, St7565) {
    const Picture a = Drawing(128, 64, 10), b = Drawing(128, 64, 11);
    const Bytes pa = Pages(a, 128, 64), pb = Pages(b, 128, 64);
    const Picture ab = Patched(a, b, 24, 8, 104, 40);
    // The vendor's flow: reset, bias, orientation, the power circuits on one
    // after the other, the regulator ratio and the electronic volume.
    const auto vendorInit = [](Bus& bus, std::uint8_t adc, std::uint8_t com) {
        bus.C({0xE2});
        bus.C({0xA2, adc, com, 0x40});
        bus.C({0x2C});
        bus.C({0x2E});
        bus.C({0x2F});
        bus.C({0x26, 0x81, 0x1F, 0xAF});
    };
    RunCases({
        {"vendor init, upright (A1, C0), page writes", "st7565-128x64",
         [&](Bus& bus) {
             vendorInit(bus, 0xA1, 0xC0);
             St7565Pages(bus, pa, 128, 0, 0, 128, 0, 8, 0);
             bus.Expect("frame", Shows(a));
             St7565Pages(bus, pb, 128, 0, 24, 104, 1, 5, 16);
             bus.Expect("partial update", Shows(ab));
             // The volume's byte looks like a power control code (2B:
             // follower off) and like a ratio (21): it is the volume.
             bus.C({0x81, 0x2B});
             St7565Pages(bus, pa, 128, 0, 0, 64, 0, 8, 0);
             bus.C({0x81, 0x21});
             St7565Pages(bus, pa, 128, 0, 64, 128, 0, 8, 0);
             bus.Expect("contrast changed mid-frame", Shows(a));
             bus.ResetPulse();
             bus.Expect("reset pulse: display off, power circuits off", kDark);
             vendorInit(bus, 0xA1, 0xC0);
             bus.Expect("init again: the RAM kept through the reset", Shows(a));
         }},
        {"tile driver init, power save on and off, inverse, all points on", "st7565-128x64",
         [&](Bus& bus) {
             // Ends in power save (display off, all points on: sleep).
             bus.C({0x40, 0xA1, 0xC0, 0xA6, 0xA2, 0x2F, 0xF8, 0x00, 0x27, 0x81, 0x18, 0xAC, 0x00, 0xAE, 0xA5});
             St7565Pages(bus, pa, 128, 0, 0, 128, 0, 8, 32);
             bus.Expect("asleep while written", kDark);
             bus.C({0xA4, 0xAF});
             bus.Expect("awake", Shows(a));
             bus.C({0xA7});
             bus.Expect("inverse", ShowsInverse(a));
             bus.C({0xA6, 0xA5});
             bus.Expect("all points on", kAllLit);
             bus.C({0xAE});
             bus.Expect("sleep", kDark);
             bus.C({0xA4, 0xAF});
             bus.Expect("awake, RAM kept", Shows(a));
         }},
        {"flipped mounting (A0, C8) with the column offset 4", "st7565-128x64",
         [&](Bus& bus) {
             vendorInit(bus, 0xA0, 0xC8);
             St7565Pages(bus, pa, 128, 4, 0, 128, 0, 8, 0);
             bus.Expect("turned by 180 degrees", Shows(Rotated(a, 128, 64)));
             St7565Pages(bus, pb, 128, 4, 24, 104, 1, 5, 0);
             bus.Expect("partial update, turned", Shows(Rotated(ab, 128, 64)));
         }},
        {"flipped without the offset: four columns of noise", "st7565-128x64",
         [&](Bus& bus) {
             vendorInit(bus, 0xA0, 0xC8);
             St7565Pages(bus, pa, 128, 0, 0, 128, 0, 8, 0);
             // Column c shows at x = 131 - c: x 0-3 are columns 128-131, never written.
             bus.Expect("shifted by four", [&](int x, int y) {
                 if (x < 4) return Want::Any;
                 return a(131 - x, 63 - y) ? Want::Lit : Want::Dark;
             }, 40);
         },
         0, 31},
        {"start line for a hardware scroll; soft reset returns it to 0", "st7565-128x64",
         [&](Bus& bus) {
             vendorInit(bus, 0xA1, 0xC0);
             St7565Pages(bus, pa, 128, 0, 0, 128, 0, 8, 0);
             bus.C({0x40 | 20});
             bus.Expect("start line 20", Shows(StartedAt(a, 64, 20)));
             bus.C({0xE2});
             bus.Expect("soft reset: start line 0, display and RAM kept", Shows(a));
         }},
    });
}

TEST(DriverStreams, Uc1701) {
    const Picture a = Drawing(102, 64, 12), b = Drawing(102, 64, 13);
    const Bytes pa = Pages(a, 102, 64), pb = Pages(b, 102, 64);
    const Picture ab = Patched(a, b, 10, 16, 60, 48);
    // The module maker's init for the bottom view (A1, C0) and the top view
    // (A0, C8, the RAM from column 30).
    const Bytes bottom = {0x40, 0xA1, 0xC0, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81, 0x10, 0xFA, 0x90, 0xAF};
    const Bytes top = {0x40, 0xA0, 0xC8, 0xA4, 0xA6, 0xA2, 0x2F, 0x27, 0x81, 0x10, 0xFA, 0x90, 0xAF};
    RunCases({
        {"bottom view, page writes from seeded RAM", "uc1701-102x64",
         [&](Bus& bus) {
             bus.ResetPulse();
             bus.C({0xE2});
             bus.C(bottom);
             St7565Pages(bus, pa, 102, 0, 0, 102, 0, 8, 34);
             bus.Expect("frame", Shows(a));
             // A partial update with the contrast changed halfway, its byte
             // the code of a power control (2A: booster off).
             St7565Pages(bus, pb, 102, 0, 10, 60, 2, 4, 0);
             bus.C({0x81, 0x2A});
             St7565Pages(bus, pb, 102, 0, 10, 60, 4, 6, 0);
             bus.Expect("partial update", Shows(ab));
             bus.C({0xAE, 0xA5});
             bus.Expect("power save", kDark);
             bus.C({0xA4, 0xAF, 0xA7});
             bus.Expect("awake, inverse", ShowsInverse(ab));
         },
         0, 41},
        {"top view: turned by 180 degrees", "uc1701-102x64",
         [&](Bus& bus) {
             bus.C({0xE2});
             bus.C(top);
             St7565Pages(bus, pa, 102, 30, 0, 102, 0, 8, 0);
             bus.Expect("frame", Shows(Rotated(a, 102, 64)));
             St7565Pages(bus, pb, 102, 30, 10, 60, 2, 6, 0);
             bus.Expect("partial update", Shows(Rotated(ab, 102, 64)));
         }},
    });
}

// ---------------------------------------------------------------- KS0108

// Per chip, per page: the page, Y 0, the chip's 64 columns.
void Ks0108Frame(Bus& bus, const Bytes& pages, int w, int chips, bool swapped = false) {
    for (int chip = 1; chip <= chips; ++chip)
        for (int page = 0; page < 8; ++page) {
            const int select = swapped ? chips + 1 - chip : chip;
            bus.C({static_cast<std::uint8_t>(0xB8 | page), 0x40}, select);
            bus.D(Slice(pages, w, page, (chip - 1) * 64, chip * 64), select);
        }
}

TEST(DriverStreams, Ks0108) {
    const Picture a = Drawing(128, 64, 14), b = Drawing(128, 64, 15);
    const Bytes pa = Pages(a, 128, 64), pb = Pages(b, 128, 64);
    const Picture ab = Patched(a, b, 40, 8, 100, 32);
    RunCases({
        {"both chips selected for init and clear, then chip by chip", "ks0108-128x64",
         [&](Bus& bus) {
             bus.ResetPulse();
             bus.C({0x3F, 0xC0, 0xB8, 0x40});
             for (int page = 0; page < 8; ++page) {
                 bus.C({static_cast<std::uint8_t>(0xB8 | page), 0x40});
                 bus.D(Bytes(64, 0));
             }
             bus.Expect("cleared", kDark);
             Ks0108Frame(bus, pa, 128, 2);
             bus.Expect("frame", Shows(a));
             // A rectangle across the chip boundary: x 40-99, pages 1-3,
             // each byte behind its own address, as byte-wise drivers do.
             for (int page = 1; page < 4; ++page)
                 for (int x = 40; x < 100; ++x) {
                     const int chip = x / 64 + 1;
                     bus.C({static_cast<std::uint8_t>(0xB8 | page), static_cast<std::uint8_t>(0x40 | (x % 64))}, chip);
                     bus.D({pb[static_cast<std::size_t>(page * 128 + x)]}, chip);
                 }
             bus.Expect("partial update across the chips", Shows(ab));
             bus.C({0x3E});
             bus.Expect("both off", kDark);
             bus.C({0x3F}, 2);
             bus.Expect("right chip on", Shows(Patched([](int, int) { return false; }, ab, 64, 0, 128, 64)));
             bus.C({0x3F}, 1);
             bus.C({0xC0 | 9});
             bus.Expect("both on, start line 9", Shows(StartedAt(ab, 64, 9)));
         },
         0, 3},
        {"chip selects swapped: the halves change places", "ks0108-128x64",
         [&](Bus& bus) {
             bus.C({0x3F, 0xC0});
             Ks0108Frame(bus, pa, 128, 2, true);
             bus.Expect("halves swapped", Shows([&](int x, int y) { return a((x + 64) % 128, y); }));
         }},
        {"the Y counter wraps within the chip: 128 bytes to chip 1", "ks0108-128x64",
         [&](Bus& bus) {
             bus.C({0x3F, 0xC0});
             bus.C({0xB8, 0x40}, 1);
             bus.D(Slice(pa, 128, 0, 0, 128), 1);
             // The second 64 bytes overwrite the first; chip 2 stays dark.
             bus.Expect("wrapped", Shows([&](int x, int y) { return y < 8 && x < 64 && a(x + 64, y); }));
         }},
        {"three chips", "ks0108-192x64",
         [&](Bus& bus) {
             const Picture w = Drawing(192, 64, 16);
             bus.C({0x3F, 0xC0, 0xB8, 0x40});
             Ks0108Frame(bus, Pages(w, 192, 64), 192, 3);
             bus.Expect("frame", Shows(w));
             bus.C({0x3E}, 2);
             bus.Expect("middle chip off", Shows(Patched(w, [](int, int) { return false; }, 64, 0, 128, 64)));
         },
         0, 192},
    });
}

// ---------------------------------------------------------------- ST7920

// GDRAM row r (0-31) holds glass row r in words 0-7 and glass row r + 32 in
// words 8-15. A driver that sends the 32 bytes of a GDRAM row at once: the
// upper half's row, then the lower half's.
void St7920WholeRows(Bus& bus, const Picture& p) {
    for (int r = 0; r < 32; ++r) {
        bus.C({static_cast<std::uint8_t>(0x80 | r), 0x80});
        Bytes row = RowBytes(p, r, 0, 128), lower = RowBytes(p, r + 32, 0, 128);
        row.insert(row.end(), lower.begin(), lower.end());
        bus.D(row);
    }
}

// A tile driver: every glass row behind extended function set and both
// addresses, the lower half at word 8.
void St7920TileRows(Bus& bus, const Picture& p, int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y) {
        const int word = x0 / 16 + (y >= 32 ? 8 : 0);
        bus.C({0x3E, static_cast<std::uint8_t>(0x80 | (y % 32)), static_cast<std::uint8_t>(0x80 | word)});
        bus.D(RowBytes(p, y, x0, x1));
    }
}

TEST(DriverStreams, St7920) {
    const Picture a = Drawing(128, 64, 17), b = Drawing(128, 64, 18);
    const Picture ab = Patched(a, b, 32, 20, 96, 50);
    RunCases({
        {"vendor's graphic mode: 30 30 0C 01 06, 34 then 36, GDRAM rows of 32 bytes", "st7920-128x64",
         [&](Bus& bus) {
             bus.CEach({0x30, 0x30, 0x0C, 0x01, 0x06});
             bus.C({0x34});
             St7920WholeRows(bus, a);
             bus.Expect("written with graphics still off", kDark);
             bus.C({0x36});
             bus.Expect("graphics on", Shows(a));
             // A word-aligned rectangle: x 32-95, rows 20-49.
             St7920TileRows(bus, b, 20, 50, 32, 96);
             bus.Expect("partial update", Shows(ab));
         }},
        {"tile driver: basic set, display on, then each row in extended mode", "st7920-128x64",
         [&](Bus& bus) {
             bus.CEach({0x38, 0x08, 0x06, 0x02, 0x01});
             bus.CEach({0x38, 0x0C});
             St7920TileRows(bus, a, 0, 64, 0, 128);
             bus.Expect("frame", Shows(a));
             bus.CEach({0x38, 0x08});
             bus.Expect("power save", kDark);
             St7920TileRows(bus, b, 0, 64, 0, 128);
             bus.CEach({0x38, 0x0C});
             bus.Expect("awake, the frame written meanwhile", Shows(b));
             bus.C({0x34, 0x08});
             bus.Expect("extended sleep", kDark);
             bus.C({0x0C, 0x36});
             bus.Expect("awake", Shows(b));
         }},
        {"a driver that forgets the lower half sits at word 8", "st7920-128x64",
         [&](Bus& bus) {
             bus.C({0x30, 0x0C, 0x34, 0x36});
             for (int y = 0; y < 64; ++y) {
                 bus.C({static_cast<std::uint8_t>(0x80 | y), 0x80});
                 bus.D(RowBytes(a, y, 0, 128));
             }
             // GDRAM rows 32-63 are not on this glass.
             bus.Expect("the lower half blank", Shows([&](int x, int y) { return y < 32 && a(x, y); }));
         }},
        {"RAM never cleared: only the rows written are clean", "st7920-128x64",
         [&](Bus& bus) {
             bus.C({0x30, 0x0C, 0x34, 0x36});
             St7920TileRows(bus, a, 0, 32, 0, 128);
             bus.Expect("upper half written", [&](int x, int y) {
                 if (y >= 32) return Want::Any;
                 return a(x, y) ? Want::Lit : Want::Dark;
             }, 1000);
         },
         0, 77},
    });
}

// ---------------------------------------------------------------- PCD8544

TEST(DriverStreams, Pcd8544) {
    const Picture a = Drawing(84, 48, 19), b = Drawing(84, 48, 20);
    const Bytes pa = Pages(a, 84, 48), pb = Pages(b, 84, 48);
    const Picture ab = Patched(a, b, 20, 8, 70, 40);
    // Per bank: Y, then X, then the bank's columns x0..x1-1.
    const auto banks = [](Bus& bus, const Bytes& pages, int x0, int x1, int b0, int b1) {
        for (int bank = b0; bank < b1; ++bank) {
            bus.C({static_cast<std::uint8_t>(0x40 | bank), static_cast<std::uint8_t>(0x80 | x0)});
            bus.D(Slice(pages, 84, bank, x0, x1));
        }
    };
    RunCases({
        {"sample code's init and one frame of 504 bytes", "pcd8544-84x48",
         [&](Bus& bus) {
             bus.ResetPulse();
             bus.CEach({0x21, 0xB1, 0x04, 0x14, 0x20, 0x0C});
             bus.C({0x80, 0x40});
             bus.D(pa, 0, 48);
             bus.Expect("frame", Shows(a));
             bus.D(pb);
             bus.Expect("the address wrapped to 0, 0: the next frame with no address", Shows(b));
         }},
        {"bank by bank with a bounding box; contrast mid-frame; display modes", "pcd8544-84x48",
         [&](Bus& bus) {
             bus.ResetPulse();
             bus.C({0x21, 0x14, 0xBC, 0x20, 0x0C});
             banks(bus, pa, 0, 84, 0, 3);
             bus.C({0x21, 0x80 | 0x45, 0x20});  // contrast: Vop with H=1, not a column
             banks(bus, pa, 0, 84, 3, 6);
             bus.Expect("frame", Shows(a));
             banks(bus, pb, 20, 70, 1, 5);
             bus.Expect("bounding box", Shows(ab));
             bus.C({0x0D});
             bus.Expect("inverse video", ShowsInverse(ab));
             bus.C({0x09});
             bus.Expect("all segments on", kAllLit);
             bus.C({0x08});
             bus.Expect("blank", kDark);
             bus.C({0x0C});
             bus.Expect("normal", Shows(ab));
         }},
        {"tile driver: power-down in the init, tiles with X and Y, power save", "pcd8544-84x48",
         [&](Bus& bus) {
             bus.ResetPulse();
             bus.C({0x21, 0x06, 0x13, 0xC0, 0x20, 0x08, 0x24});
             bus.Expect("powered down", kDark);
             bus.C({0x20, 0x0C});
             // Tiles of 8 columns (the last one 4), each behind H=0, X, Y.
             for (int bank = 0; bank < 6; ++bank)
                 for (int x = 0; x < 84; x += 8) {
                     bus.C({0x20, static_cast<std::uint8_t>(0x80 | x), static_cast<std::uint8_t>(0x40 | bank)});
                     bus.D(Slice(pa, 84, bank, x, std::min(84, x + 8)));
                 }
             bus.Expect("frame", Shows(a));
             bus.C({0x20, 0x08, 0x24});
             bus.Expect("power save", kDark);
             bus.C({0x20, 0x0C});
             bus.Expect("awake, RAM kept", Shows(a));
         }},
        {"vertical addressing: the frame column by column", "pcd8544-84x48",
         [&](Bus& bus) {
             bus.C({0x21, 0xBF, 0x04, 0x14, 0x22, 0x0C, 0x80, 0x40});
             Bytes columns;
             for (int x = 0; x < 84; ++x)
                 for (int bank = 0; bank < 6; ++bank) columns.push_back(pa[static_cast<std::size_t>(bank * 84 + x)]);
             bus.D(columns, 0, 30);
             bus.Expect("frame", Shows(a));
         }},
        {"RAM never cleared: a frame over seeded RAM leaves nothing of it", "pcd8544-84x48",
         [&](Bus& bus) {
             bus.C({0x21, 0xB1, 0x04, 0x14, 0x20, 0x0C});
             bus.Expect("not yet written", [](int, int) { return Want::Any; }, 1000);
             bus.C({0x80, 0x40});
             bus.D(pa);
             bus.Expect("frame", Shows(a));
         },
         0, 3},
    });
}

}  // namespace
