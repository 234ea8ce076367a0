// PCD8544: 6 banks of 84 columns. The function set's H bit chooses which
// meaning the shared codes have (80-FF: set X with H=0, set Vop with H=1),
// so there is a table for each. Power-down (PD) and a blank display show
// an unlit glass; the RAM is kept.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "controllers/families.h"
#include "controllers/page_glass.h"

namespace lcdsim::controllers {

namespace {

constexpr int kCols = 84;
constexpr int kBanks = 6;

enum class Op : std::uint8_t { Unknown, Nop, FunctionSet, DisplayControl, SetY, SetX, Temperature, Bias, Vop };
using Table = std::array<Op, 256>;

// Function set is in both tables, as it holds the H bit and is the way back from the extended one.
// What is left out stays Unknown: a bank address stops at 45, for instance, so SetY can't point
// past bank 5.
constexpr Table MakeTable(bool extended) {
    Table t{};
    t[0x00] = Op::Nop;
    for (unsigned b = 0x20; b <= 0x27; ++b) t[b] = Op::FunctionSet;
    if (!extended) {
        t[0x08] = t[0x09] = t[0x0C] = t[0x0D] = Op::DisplayControl;
        for (unsigned b = 0x40; b <= 0x45; ++b) t[b] = Op::SetY;
        for (unsigned b = 0x80; b <= 0xFF; ++b) t[b] = Op::SetX;
    } else {
        for (unsigned b = 0x04; b <= 0x07; ++b) t[b] = Op::Temperature;
        for (unsigned b = 0x10; b <= 0x17; ++b) t[b] = Op::Bias;
        for (unsigned b = 0x80; b <= 0xFF; ++b) t[b] = Op::Vop;
    }
    return t;
}
constexpr Table kBasic = MakeTable(false);
constexpr Table kExtended = MakeTable(true);
static_assert(kBasic[0xBF] == Op::SetX && kExtended[0xBF] == Op::Vop && kBasic[0x0A] == Op::Unknown && kBasic[0x46] == Op::Unknown);

// CommandByte decodes with the table that `m_extended` picks and changes registers, calling Stale
// where the picture may depend on them. DataBytes stores each byte in RAM and lights its cells in
// the same step. Repaint works out map and light from the registers and draws the whole glass from
// RAM, so it can be run at any time without losing anything.
class Pcd8544 final : public Controller {
public:
    explicit Pcd8544(Glass& glass) : Controller(glass, 1), m_pg(kCols, kBanks) {}

private:
    void FillRam(const PowerOnRam& ram) override {
        std::memset(m_ram, 0, sizeof m_ram);
        if (ram.seeded) SeedPattern(m_ram, sizeof m_ram, ram.seed);
    }

    // After the reset pulse: power-down, horizontal addressing, basic
    // instructions, display blank, X and Y 0, Vop 0.
    void ResetState() override {
        m_powerDown = true, m_vertical = false, m_extended = false;
        m_d = false, m_e = false;
        m_x = 0, m_y = 0, m_vop = 0, m_bias = 0, m_tc = 0;
    }

    static std::string Num(int v) { return std::to_string(v); }
    void Say(std::uint8_t b, const std::string& meaning) {
        if (Explaining()) Explain(CommandLine(&b, 1, meaning));
    }
    std::string Pointer() const { return "bank " + Num(m_y) + " X " + Num(m_x); }

    void CommandByte(int, std::uint8_t b) override {
        // The table is chosen anew for each byte, so a function set takes effect from the very
        // next command.
        switch ((m_extended ? kExtended : kBasic)[b]) {
        case Op::Unknown:
            Ignore(b, m_extended ? "not a PCD8544 instruction with H=1" : "not a PCD8544 instruction with H=0");
            return;
        case Op::Nop: if (Explaining()) Say(b, "no operation"); return;
        case Op::FunctionSet:
            // 21 (hex) has bits 2 and 1 clear and bit 0 set: active, horizontal addressing, H=1.
            // All three flags are replaced together, so each function set must carry the ones to
            // be kept.
            m_powerDown = (b & 4) != 0, m_vertical = (b & 2) != 0, m_extended = (b & 1) != 0;
            Stale();
            if (Explaining()) Say(b, std::string("function set: ") + (m_powerDown ? "power-down" : "active") + ", " +
                       (m_vertical ? "vertical" : "horizontal") + " addressing, " +
                       (m_extended ? "extended instructions (H=1)" : "basic instructions (H=0)"));
            return;
        case Op::DisplayControl: {
            m_d = (b & 4) != 0, m_e = (b & 1) != 0;
            Stale();
            static const char* const kNames[] = {"display blank", "all segments on", "normal mode", "inverse video"};
            // D counts 2 and E counts 1: 0D (hex) has both set and gives 3, inverse video, while
            // 09 has E alone and gives 1, all segments on.
            if (Explaining()) Say(b, kNames[(m_d ? 2 : 0) + (m_e ? 1 : 0)]);
            return;
        }
        case Op::SetY:
            m_y = b & 7;
            if (Explaining()) Say(b, Pointer());
            return;
        case Op::SetX:
            // Seven bits reach 127 while the RAM ends at column 83, so DataBytes has to check the
            // column before it stores.
            m_x = b & 0x7F;
            if (Explaining()) Say(b, Pointer() + (m_x >= kCols ? " (beyond the RAM: writes are dropped)" : ""));
            return;
        case Op::Temperature:
            // Temperature, bias and Vop are kept and explained but light or darken no cell, so
            // none of them calls Stale.
            m_tc = b & 3;
            if (Explaining()) Say(b, "temperature coefficient " + Num(m_tc));
            return;
        case Op::Bias:
            m_bias = b & 7;
            if (Explaining()) Say(b, "bias system " + Num(m_bias));
            return;
        case Op::Vop:
            m_vop = b & 0x7F;
            if (Explaining()) Say(b, "Vop " + Num(m_vop));
            return;
        }
    }

    void DataBytes(int, const std::uint8_t* bytes, std::size_t n) override {
        // Taken before the loop moves the pointer, and built just when someone wants the
        // explanation.
        const std::string from = Explaining() ? Pointer() : std::string();
        for (std::size_t i = 0; i < n; ++i) {
            // The run stops one short of the last column, which is left to the single step below
            // because that step holds the wrap. From X 80, ten bytes go as 3 to columns 80-82, one
            // to column 83, then, with X at 0 on the next bank, 6 to columns 0-5.
            if (!m_vertical && m_x < kCols - 1 && m_y < kBanks) {
                // Along the bank up to its last column, in one run.
                const std::size_t run = std::min<std::size_t>(n - i, static_cast<std::size_t>(kCols - 1 - m_x));
                std::memcpy(m_ram + m_y * kCols + m_x, bytes + i, run);
                m_pg.WriteRun(m_glass, m_y, m_x, bytes + i, static_cast<int>(run));
                m_x += static_cast<int>(run);
                // One less than the run, as the loop's own `++i` adds the last.
                i += run - 1;
                continue;
            }
            // A byte beyond column 83 is dropped, but the pointer still moves below: horizontally,
            // from X 100 it goes to X 0 of the next bank.
            if (m_x < kCols && m_y < kBanks) {
                m_ram[m_y * kCols + m_x] = bytes[i];
                m_pg.Write(m_glass, m_y, m_x, bytes[i]);
            }
            if (!m_vertical) {
                // Horizontal addressing steps X first and the bank when X wraps; vertical does it
                // the other way round. Both come back to bank 0, X 0 after the last byte of RAM.
                if (++m_x >= kCols) {
                    m_x = 0;
                    if (++m_y >= kBanks) m_y = 0;
                }
            } else if (++m_y >= kBanks) {
                m_y = 0;
                if (++m_x >= kCols) m_x = 0;
            }
        }
        if (Explaining()) Explain("d  " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " from " + from + ", next " + Pointer());
    }

    void Repaint() override {
        // The map is the same each time, column to x and row to y, cut off at the edges of the
        // glass. Calling Repaint of `m_pg` is still needed, as it draws the cells and prepares
        // WriteRun.
        m_pg.HideAll();
        const int w = m_glass.Width(), h = m_glass.Height();
        for (int col = 0; col < kCols && col < w; ++col) m_pg.ShowColumn(col, col);
        for (int row = 0; row < kBanks * 8 && row < h; ++row) m_pg.ShowRow(row, row);
        // Power-down wins over D and E. After that both clear is blank, E alone lights every
        // segment whatever the RAM holds, and with D set E chooses inverse.
        m_pg.light = m_powerDown || (!m_d && !m_e) ? Light::Dark
                     : !m_d                        ? Light::AllOn
                     : m_e                         ? Light::Inverse
                                                   : Light::Normal;
        m_pg.Repaint(m_glass, m_ram, {0, 0, w, h});
    }

    PageGlass m_pg;
    std::uint8_t m_ram[kBanks * kCols]{};
    bool m_powerDown = true, m_vertical = false, m_extended = false, m_d = false, m_e = false;
    int m_x = 0, m_y = 0, m_vop = 0, m_bias = 0, m_tc = 0;
};

}  // namespace

std::unique_ptr<Controller> MakePcd8544(Glass& glass) { return std::make_unique<Pcd8544>(glass); }

}  // namespace lcdsim::controllers
