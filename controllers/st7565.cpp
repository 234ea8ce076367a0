// ST7565 and UC1701: 132 columns by 65 rows of RAM (8 pages and the icon
// row, page 8, which these glasses leave unconnected). Both decode the same
// command bytes, so one table serves both with the UC1701's differences.
//
// COM line j shows RAM line (j + start line) mod 64; C0 puts line j on COM
// j, C8 on COM 63-j. ADC select A0 puts column n on SEG n, A1 on SEG 131-n.
// The glass shows nothing while the display is off (off with all points on
// is the sleep state) or while the built-in power supply is not fully on
// (power control 2F).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "controllers/command_table.h"
#include "controllers/families.h"
#include "controllers/page_glass.h"

namespace lcdsim::controllers {

namespace {

// Turns command and data bytes into registers, a RAM image and a picture. CommandByte looks a byte
// up in the chosen chip's table, holds it back if it needs a parameter, and passes finished
// commands to Run, which sets the registers. DataBytes stores at the page and column Run has set
// and hands the same bytes to m_pg. Commands that change what Repaint reads call Stale; Repaint
// works out mapping and light afresh from registers and RAM.
constexpr int kCols = 132;
constexpr int kPages = 9;

// Unknown stays first: value 0 is what a new table is filled with, so CommandByte rejects the
// codes MakeTable does not name.
enum class Op : std::uint8_t {
    Unknown, Display, StartLine, Page, ColumnHigh, ColumnLow, Adc, Inverse, AllPoints, Bias, ModifyStart,
    ModifyEnd, SoftReset, ComDirection, Power, Ratio, Volume, IndicatorOff, IndicatorOn, Booster, Nop,
    AdvancedControl,
};

using Entry = CommandEntry<Op>;
using Table = CommandTable<Op>;
static_assert(Op{} == Op::Unknown, "a table entry not set is no command");

constexpr Table MakeTable(St7565Variant v) {
    Table t{};
    Put(t, 0x00, 0x0F, Op::ColumnLow);
    Put(t, 0x10, 0x1F, Op::ColumnHigh);
    Put(t, 0x20, 0x27, Op::Ratio);
    Put(t, 0x28, 0x2F, Op::Power);
    Put(t, 0x40, 0x7F, Op::StartLine);
    Put(t, 0x81, 0x81, Op::Volume, 1);
    Put(t, 0xA0, 0xA1, Op::Adc);
    Put(t, 0xA2, 0xA3, Op::Bias);
    Put(t, 0xA4, 0xA5, Op::AllPoints);
    Put(t, 0xA6, 0xA7, Op::Inverse);
    Put(t, 0xAC, 0xAC, Op::IndicatorOff);
    Put(t, 0xAD, 0xAD, Op::IndicatorOn, 1);
    Put(t, 0xAE, 0xAF, Op::Display);
    Put(t, 0xB0, 0xB8, Op::Page);
    Put(t, 0xC0, 0xCF, Op::ComDirection);  // bit 3 is the direction, the rest don't care
    Put(t, 0xE0, 0xE0, Op::ModifyStart);
    Put(t, 0xE2, 0xE2, Op::SoftReset);
    Put(t, 0xE3, 0xE3, Op::Nop);
    Put(t, 0xEE, 0xEE, Op::ModifyEnd);
    // The last argument is the number of parameter bytes. On the chip without the command the
    // entry stays Unknown, so CommandByte ignores that byte and reads the following one as a
    // command: on the UC1701, F8 00 reports F8, then 00 sets the low column nibble to 0.
    if (v == St7565Variant::St7565) Put(t, 0xF8, 0xF8, Op::Booster, 1);
    if (v == St7565Variant::Uc1701) Put(t, 0xFA, 0xFA, Op::AdvancedControl, 1);
    return t;
}

constexpr Table kSt7565 = MakeTable(St7565Variant::St7565);
constexpr Table kUc1701 = MakeTable(St7565Variant::Uc1701);
static_assert(kUc1701[0xFA].params == 1 && kSt7565[0xFA].op == Op::Unknown && kSt7565[0xB9].op == Op::Unknown);

class St7565 final : public Controller {
public:
    St7565(Glass& glass, St7565Variant variant, int segBase)
        : Controller(glass, 1), m_variant(variant), m_table(variant == St7565Variant::Uc1701 ? &kUc1701 : &kSt7565),
          m_segBase(segBase), m_pg(kCols, kPages) {}

private:
    bool Uc1701() const { return m_variant == St7565Variant::Uc1701; }
    const char* Name() const { return Uc1701() ? "UC1701" : "ST7565"; }

    void FillRam(const PowerOnRam& ram) override {
        std::memset(m_ram, 0, sizeof m_ram);
        if (ram.seeded) SeedPattern(m_ram, sizeof m_ram, ram.seed);
    }

    // What the reset instruction E2 initialises on the ST7565; the reset
    // pin (and the UC1701's E2) does this and more.
    void SoftResetState() {
        m_startLine = 0, m_col = 0, m_page = 0;
        m_comReverse = false;
        m_ratio = 4;
        m_volume = 0x20;
        // -1 means that no read-modify-write is open; 0 would be a real column.
        m_modifyColumn = -1;
    }

    // Leaves the display off and the power at 0, so Repaint gives a dark glass until both AF and
    // 2F have arrived. 0x90 has bits 0 and 1 clear: no page or column wrap. RAM is not touched.
    void ResetState() override {
        SoftResetState();
        m_on = false, m_adcReverse = false, m_inverse = false, m_allOn = false;
        m_power = 0, m_bias = 0, m_booster = 0, m_advanced = 0x90;
        m_pendingN = 0;
    }

    // A held command that got no parameter is reported and dropped here; otherwise the next
    // command byte would be taken for its parameter.
    void EndCommands(int) override {
        if (m_pendingN == 0) return;
        for (int i = 0; i < m_pendingN; ++i) Ignore(m_pending[i], "command cut short by a data byte or a reset");
        m_pendingN = 0;
    }

    void CommandByte(int, std::uint8_t byte) override {
        // While a command waits, the next byte is its parameter whatever its value, so this comes
        // before the table lookup: 81 A5 sets the volume to A5 & 3F = 37 and does not turn all
        // points on. Run follows after one parameter and m_pending holds two bytes; a command with
        // two parameters would need both changed.
        if (m_pendingN > 0) {
            m_pending[m_pendingN++] = byte;
            Run(m_pending, m_pendingN);
            m_pendingN = 0;
            return;
        }
        const Entry& e = (*m_table)[byte];
        if (e.op == Op::Unknown) {
            Ignore(byte, std::string("not a command of the ") + Name());
            return;
        }
        m_pending[0] = byte;
        if (e.params > 0) {
            m_pendingN = 1;
            return;
        }
        Run(m_pending, 1);
    }

    void Say(const std::uint8_t* b, int n, const std::string& meaning) {
        if (Explaining()) Explain(CommandLine(b, static_cast<std::size_t>(n), meaning));
    }
    static std::string Num(int v) { return std::to_string(v); }
    std::string Pointer() const { return "page " + Num(m_page) + " column " + Num(m_col); }

    void Run(const std::uint8_t* b, int n) {
        const std::uint8_t op = b[0], p = n > 1 ? b[1] : 0;
        switch ((*m_table)[op].op) {
        case Op::Display:
            m_on = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_on ? "display on" : m_allOn ? "display off (with all points on: sleep)" : "display off");
            break;
        case Op::StartLine:
            m_startLine = op & 0x3F;
            Stale();
            if (Explaining()) Say(b, n, "start line " + Num(m_startLine));
            break;
        case Op::Page:
            m_page = op & 0x0F;
            if (Explaining()) Say(b, n, Pointer());
            break;
        case Op::ColumnHigh:
            // Each half keeps the other nibble, so either order works: from column 0, 15 gives 80
            // and 03 then gives 83. Columns 132 to 255 can be set too; DataBytes stores nothing
            // there.
            m_col = ((op & 0x0F) << 4) | (m_col & 0x0F);
            if (Explaining()) Say(b, n, "column high nibble " + Num(op & 0x0F) + ", " + Pointer());
            break;
        case Op::ColumnLow:
            m_col = (m_col & 0xF0) | (op & 0x0F);
            if (Explaining()) Say(b, n, "column low nibble " + Num(op & 0x0F) + ", " + Pointer());
            break;
        case Op::Adc:
            m_adcReverse = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_adcReverse ? "ADC reverse: column 0 on SEG131" : "ADC normal: column 0 on SEG0");
            break;
        case Op::Inverse:
            m_inverse = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_inverse ? "inverse" : "normal (not inverse)");
            break;
        case Op::AllPoints:
            m_allOn = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_allOn ? (m_on ? "all points on" : "all points on (display off: sleep)") : "all points normal");
            break;
        case Op::Bias:
            // Bias, ratio, volume and booster play no part in Repaint, so their cases do not call
            // Stale.
            m_bias = op & 1;
            if (Explaining()) Say(b, n, m_bias ? "bias 1/7" : "bias 1/9");
            break;
        case Op::ModifyStart:
            m_modifyColumn = m_col;
            if (Explaining()) Say(b, n, "read-modify-write from column " + Num(m_col));
            break;
        case Op::ModifyEnd:
            // An end without a start leaves the column alone. The page is not restored in either
            // case.
            if (m_modifyColumn >= 0) m_col = m_modifyColumn;
            m_modifyColumn = -1;
            if (Explaining()) Say(b, n, "read-modify-write end, " + Pointer());
            break;
        case Op::SoftReset:
            // On the UC1701 this also switches the display and the power off, so the glass goes
            // dark. On the ST7565 those two, ADC, inverse and all points keep their values, and a
            // lit picture stays lit.
            if (Uc1701())
                ResetState();
            else
                SoftResetState();
            Stale();
            if (Explaining()) Say(b, n, Uc1701() ? "system reset: registers to their defaults, RAM kept"
                               : "reset: start line, address, COM direction, volume and ratio to defaults, RAM kept");
            break;
        case Op::ComDirection:
            m_comReverse = (op & 0x08) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_comReverse ? "COM reverse: COM63 to COM0" : "COM normal: COM0 to COM63");
            break;
        case Op::Power:
            // Repaint wants all three bits: power-up in steps 2C, 2E, 2F gives 4, 6 and 7, and
            // only the last can light the glass.
            m_power = op & 7;
            Stale();
            if (Explaining()) Say(b, n, "power: booster " + std::string(m_power & 4 ? "on" : "off") + ", regulator " +
                          (m_power & 2 ? "on" : "off") + ", follower " + (m_power & 1 ? "on" : "off") +
                          (m_power == 7 ? "" : " (the glass stays blank)"));
            break;
        case Op::Ratio:
            m_ratio = op & 7;
            if (Explaining()) Say(b, n, "regulator resistor ratio " + Num(m_ratio));
            break;
        case Op::Volume:
            m_volume = p & 0x3F;
            if (Explaining()) Say(b, n, "electronic volume " + Num(m_volume));
            break;
        case Op::IndicatorOff: if (Explaining()) Say(b, n, "static indicator off"); break;
        case Op::IndicatorOn: if (Explaining()) Say(b, n, "static indicator on, mode " + Num(p & 3)); break;
        case Op::Booster:
            m_booster = p & 3;
            if (Explaining()) Say(b, n, "booster ratio " + Num(m_booster));
            break;
        case Op::AdvancedControl:
            m_advanced = p;
            if (Explaining()) Say(b, n, std::string("advanced program control: column wrap ") + (p & 2 ? "on" : "off") +
                          ", page wrap " + (p & 1 ? "on" : "off"));
            break;
        case Op::Nop: if (Explaining()) Say(b, n, "no operation"); break;
        case Op::Unknown: break;
        }
    }

    void DataBytes(int, const std::uint8_t* bytes, std::size_t n) override {
        const int fromPage = m_page, fromCol = m_col;
        for (std::size_t i = 0; i < n;) {
            // Up to the last column the counter counts; there it stops (or
            // wraps on the UC1701 when asked to).
            std::size_t run = 1;
            // A run ends one short of the last column, so column 131 is handled alone, a byte at a
            // time. Five bytes from column 129 fill 129 and 130 in one run, then three land on 131
            // and the last one stays. With column wrap the third goes to 131 and the last two to
            // columns 0 and 1.
            if (m_col < kCols - 1) run = std::min<std::size_t>(n - i, static_cast<std::size_t>(kCols - 1 - m_col));
            // Without the column test, a column past 131 would write into the next page's bytes.
            // The byte is still used up, so the loop moves on.
            if (m_col < kCols && m_page < kPages) {
                std::memcpy(m_ram + m_page * kCols + m_col, bytes + i, run);
                m_pg.WriteRun(m_glass, m_page, m_col, bytes + i, static_cast<int>(run));
            }
            i += run;
            if (m_col < kCols - 1) {
                m_col += static_cast<int>(run);
            } else if (Uc1701() && (m_advanced & 2)) {  // column wrap around
                m_col = 0;
                // Page wrap works only together with column wrap. With parameter 93 both are on,
                // and after page 7 column 131 comes page 0 column 0.
                if (m_advanced & 1) m_page = (m_page + 1) % 8;
            }
        }
        if (Explaining())
            Explain("d  " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " from page " + Num(fromPage) +
                    " column " + Num(fromCol) + ", next " + Pointer());
    }

    void Repaint() override {
        m_pg.HideAll();
        const int w = m_glass.Width(), h = m_glass.Height();
        for (int col = 0; col < kCols; ++col) {
            // m_segBase is the x of SEG0, and SEG numbers grow to the left. With 131 on a glass
            // 128 wide, ADC reverse puts column 0 at x 0; ADC normal puts it at x 131, off the
            // glass, and column 4 at x 127.
            const int x = m_segBase - (m_adcReverse ? kCols - 1 - col : col);
            if (x >= 0 && x < w) m_pg.ShowColumn(col, x);
        }
        for (int row = 0; row < 64; ++row) {
            const int line = (row - m_startLine) & 63;
            const int y = m_comReverse ? 63 - line : line;
            if (y < h) m_pg.ShowRow(row, y);
        }
        // The order of the tests is the priority: dark beats all points, and all points beats
        // inverse.
        m_pg.light = !m_on || m_power != 7 ? Light::Dark
                     : m_allOn             ? Light::AllOn
                     : m_inverse           ? Light::Inverse
                                           : Light::Normal;
        m_pg.Repaint(m_glass, m_ram, {0, 0, w, h});
    }

    St7565Variant m_variant;
    const Table* m_table;
    int m_segBase;
    PageGlass m_pg;
    std::uint8_t m_ram[kPages * kCols]{};
    int m_col = 0, m_page = 0, m_startLine = 0, m_ratio = 4, m_volume = 0x20, m_power = 0, m_bias = 0;
    int m_booster = 0, m_modifyColumn = -1;
    std::uint8_t m_advanced = 0x90;
    bool m_on = false, m_adcReverse = false, m_inverse = false, m_allOn = false, m_comReverse = false;
    std::uint8_t m_pending[2]{};
    int m_pendingN = 0;
};

}  // namespace

// The class is local to this file, so callers get it from here, as an owning pointer to its base.
std::unique_ptr<Controller> MakeSt7565(Glass& glass, St7565Variant variant, int segBase) {
    return std::make_unique<St7565>(glass, variant, segBase);
}

}  // namespace lcdsim::controllers
