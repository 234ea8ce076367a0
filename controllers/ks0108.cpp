// KS0108: chips of 64 columns by 8 pages each, side by side, chip 1
// leftmost; every transaction goes to the chips whose select is asserted.
// Glass row j of a chip shows its RAM line (j + start line) mod 64; the Y
// address is a 6-bit counter that counts up after each data byte and wraps,
// the page (X address) never moves by itself.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "controllers/families.h"
#include "controllers/page_glass.h"

namespace lcdsim::controllers {

namespace {

// The masks of 63 and 7 further down are these two less one and lean on both being powers of two,
// so a change here has to reach them too.
constexpr int kCols = 64;
constexpr int kPages = 8;

enum class Op : std::uint8_t { Unknown, Display, Address, Page, StartLine };
using Table = std::array<Op, 256>;

// Codes not listed stay `Unknown`, which `t{}` gives because it is the first enumerator and so 0;
// CommandByte hands those to Ignore.
constexpr Table MakeTable() {
    Table t{};
    t[0x3E] = t[0x3F] = Op::Display;
    for (unsigned b = 0x40; b <= 0x7F; ++b) t[b] = Op::Address;
    for (unsigned b = 0xB8; b <= 0xBF; ++b) t[b] = Op::Page;
    for (unsigned b = 0xC0; b <= 0xFF; ++b) t[b] = Op::StartLine;
    return t;
}
constexpr Table kTable = MakeTable();
static_assert(kTable[0x3D] == Op::Unknown && kTable[0xB7] == Op::Unknown && kTable[0x80] == Op::Unknown);

// Each chip carries a map, a RAM and a pointer of its own, since start line and display state may
// differ between neighbours on one glass.
struct Chip {
    Chip() : pg(kCols, kPages) {}
    PageGlass pg;
    std::uint8_t ram[kPages * kCols]{};
    int y = 0, page = 0, startLine = 0;
    bool on = false;
};

class Ks0108 final : public Controller {
public:
    Ks0108(Glass& glass, int chips) : Controller(glass, chips), m_chips(static_cast<std::size_t>(chips)) {}

private:
    void FillRam(const PowerOnRam& ram) override {
        std::uint32_t seed = ram.seed;
        for (Chip& c : m_chips) {
            std::memset(c.ram, 0, sizeof c.ram);
            // The seed goes up by one from chip to chip, so that no two chips ask for the same
            // pattern.
            if (ram.seeded) SeedPattern(c.ram, sizeof c.ram, seed++);
        }
    }

    // The reset pin turns the display off and the start line to 0; the
    // addresses start at 0 too.
    void ResetState() override {
        for (Chip& c : m_chips) c.y = 0, c.page = 0, c.startLine = 0, c.on = false;
    }

    static std::string Num(int v) { return std::to_string(v); }
    static std::string Who(int chip) { return "chip " + std::to_string(chip + 1) + ": "; }

    void CommandByte(int chip, std::uint8_t byte) override {
        Chip& c = m_chips[static_cast<std::size_t>(chip)];
        std::string meaning;
        switch (kTable[byte]) {
        case Op::Unknown: Ignore(byte, "not a KS0108 instruction"); return;
        case Op::Display:
            c.on = (byte & 1) != 0;
            // The on state reaches the glass through `pg.light`, which Repaint sets, so the
            // picture has to be marked stale.
            Stale();
            if (Explaining()) meaning = c.on ? "display on" : "display off";
            break;
        case Op::Address:
            // Address and page move the write pointer alone and change no lit cell, so neither
            // calls Stale.
            c.y = byte & 0x3F;
            if (Explaining()) meaning = "Y address " + Num(c.y);
            break;
        case Op::Page:
            c.page = byte & 0x07;
            if (Explaining()) meaning = "page " + Num(c.page);
            break;
        case Op::StartLine:
            c.startLine = byte & 0x3F;
            Stale();
            if (Explaining()) meaning = "start line " + Num(c.startLine);
            break;
        }
        if (Explaining()) Explain(CommandLine(&byte, 1, Who(chip) + meaning));
    }

    void DataBytes(int chip, const std::uint8_t* bytes, std::size_t n) override {
        Chip& c = m_chips[static_cast<std::size_t>(chip)];
        const int fromY = c.y;
        // The bytes are split where the column counter wraps. From Y 60, ten bytes go as a run of
        // 4 to columns 60-63, then (60 + 4) & 63 = 0 and a run of 6 fills columns 0-5 of the same
        // page.
        for (std::size_t i = 0; i < n;) {
            const std::size_t run = std::min<std::size_t>(n - i, static_cast<std::size_t>(kCols - c.y));
            // RAM takes the bytes even while the chip is off, when WriteRun lights nothing;
            // Repaint draws from it once the chip is on.
            std::memcpy(c.ram + c.page * kCols + c.y, bytes + i, run);
            c.pg.WriteRun(m_glass, c.page, c.y, bytes + i, static_cast<int>(run));
            c.y = (c.y + static_cast<int>(run)) & 63;
            i += run;
        }
        if (Explaining())
            Explain("d  " + Who(chip) + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " to page " +
                    Num(c.page) + " from Y " + Num(fromY) + ", next Y " + Num(c.y));
    }

    void Repaint() override {
        const int h = m_glass.Height();
        for (std::size_t i = 0; i < m_chips.size(); ++i) {
            Chip& c = m_chips[i];
            const int x0 = static_cast<int>(i) * kCols;
            const int x1 = std::min(x0 + kCols, m_glass.Width());
            // The old entries go first, because a row or column that no longer shows would
            // otherwise keep its former place.
            c.pg.HideAll();
            for (int col = 0; col < kCols && x0 + col < x1; ++col) c.pg.ShowColumn(col, x0 + col);
            for (int row = 0; row < 64; ++row) {
                const int y = (row - c.startLine) & 63;
                if (y < h) c.pg.ShowRow(row, y);
            }
            c.pg.light = c.on ? Light::Normal : Light::Dark;
            // The region is this chip's strip alone, as darkening more would wipe the chips
            // painted before it. A strip wholly off a narrow glass is skipped.
            if (x0 < x1) c.pg.Repaint(m_glass, c.ram, {x0, 0, x1, h});
        }
    }

    std::vector<Chip> m_chips;
};

}  // namespace

std::unique_ptr<Controller> MakeKs0108(Glass& glass, int chips) { return std::make_unique<Ks0108>(glass, chips); }

}  // namespace lcdsim::controllers
