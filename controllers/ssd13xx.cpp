// SSD1306, SSD1309 and SH1106: 8 pages of 128 (SH1106: 132) columns, one
// command decoder for the three, each with its own command table.
//
// How a RAM row reaches the glass: the chip's row counter k runs over the
// multiplex ratio (A8); row k reads RAM row (k + start line) mod 64, goes
// to COM slot (k - display offset) mod 64 (D3), is scanned onto COM line
// slot or mux-1-slot (C0/C8), and the COM pins configuration (DA) puts
// that line on a pin, sequential or alternating between the two sides,
// halves swapped or not. The module wires the pins to glass rows in the
// order its own configuration gives, so another configuration shows
// interleaved rows. SEG is the column address or its mirror (A0/A1).
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "controllers/command_table.h"
#include "controllers/families.h"
#include "controllers/page_glass.h"

namespace lcdsim::controllers {

namespace {

constexpr int kPages = 8;
constexpr int kRamRows = 64;

enum class Op : std::uint8_t {
    Unknown, ColumnLow, ColumnHigh, AddressingMode, ColumnWindow, PageWindow, StartLine, Contrast, ChargePump,
    SegmentRemap, EntireDisplay, Inverse, Multiplex, Display, PageStart, ComScan, Offset, ComPins, Clock,
    Precharge, Vcomh, Nop, ScrollSetup, ScrollOff, ScrollOn, ScrollArea, PumpVoltage, DcDc, ModifyStart,
    ModifyEnd, Lock,
};

using Entry = CommandEntry<Op>;
using Table = CommandTable<Op>;
static_assert(Op{} == Op::Unknown, "a table entry not set is no command");

// The command set of each chip, with the parameter bytes of each command
// as its datasheet's command table gives them.
constexpr Table MakeTable(SsdVariant v) {
    // A code that no Put covers stays Unknown. The parameter count matters as much as the
    // operation: CommandByte gathers that many bytes before Run, so a wrong count would turn
    // commands into parameters or parameters into commands.
    Table t{};
    Put(t, 0x00, 0x0F, Op::ColumnLow);
    Put(t, 0x10, 0x1F, Op::ColumnHigh);
    Put(t, 0x40, 0x7F, Op::StartLine);
    Put(t, 0x81, 0x81, Op::Contrast, 1);
    Put(t, 0xA0, 0xA1, Op::SegmentRemap);
    Put(t, 0xA4, 0xA5, Op::EntireDisplay);
    Put(t, 0xA6, 0xA7, Op::Inverse);
    Put(t, 0xA8, 0xA8, Op::Multiplex, 1);
    Put(t, 0xAE, 0xAF, Op::Display);
    Put(t, 0xB0, 0xB7, Op::PageStart);
    Put(t, 0xD3, 0xD3, Op::Offset, 1);
    Put(t, 0xD5, 0xD5, Op::Clock, 1);
    Put(t, 0xD9, 0xD9, Op::Precharge, 1);
    Put(t, 0xDA, 0xDA, Op::ComPins, 1);
    Put(t, 0xDB, 0xDB, Op::Vcomh, 1);
    Put(t, 0xE3, 0xE3, Op::Nop);
    if (v == SsdVariant::Sh1106) {
        // Page addressing only; the column address has 8 bits.
        Put(t, 0x30, 0x33, Op::PumpVoltage);
        Put(t, 0xAD, 0xAD, Op::DcDc, 1);
        Put(t, 0xC0, 0xCF, Op::ComScan);  // bit 3 is the direction, the rest don't care
        Put(t, 0xE0, 0xE0, Op::ModifyStart);
        Put(t, 0xEE, 0xEE, Op::ModifyEnd);
        // The SH1106 leaves here, so the addressing modes, windows and scroll codes below stay
        // Unknown for it.
        return t;
    }
    Put(t, 0x20, 0x20, Op::AddressingMode, 1);
    Put(t, 0x21, 0x21, Op::ColumnWindow, 2);
    Put(t, 0x22, 0x22, Op::PageWindow, 2);
    Put(t, 0xC0, 0xC0, Op::ComScan);
    Put(t, 0xC8, 0xC8, Op::ComScan);
    Put(t, 0x26, 0x27, Op::ScrollSetup, 6);
    Put(t, 0x29, 0x2A, Op::ScrollSetup, 5);
    Put(t, 0x2E, 0x2E, Op::ScrollOff);
    Put(t, 0x2F, 0x2F, Op::ScrollOn);
    Put(t, 0xA3, 0xA3, Op::ScrollArea, 2);
    if (v == SsdVariant::Ssd1306) Put(t, 0x8D, 0x8D, Op::ChargePump, 1);
    if (v == SsdVariant::Ssd1309) Put(t, 0xFD, 0xFD, Op::Lock, 1);
    return t;
}

constexpr Table kSsd1306 = MakeTable(SsdVariant::Ssd1306);
constexpr Table kSsd1309 = MakeTable(SsdVariant::Ssd1309);
constexpr Table kSh1106 = MakeTable(SsdVariant::Sh1106);
static_assert(kSsd1306[0x8D].params == 1 && kSsd1309[0x8D].op == Op::Unknown && kSh1106[0x20].op == Op::Unknown);
static_assert(kSsd1306[0x26].params == 6 && kSsd1306[0x29].params == 5 && kSh1106[0xC7].op == Op::ComScan);

enum class Mode { Horizontal, Vertical, Page };

constexpr unsigned kScrollFeature = 1;

const char* ChipName(SsdVariant v) {
    switch (v) {
    case SsdVariant::Ssd1306: return "SSD1306";
    case SsdVariant::Ssd1309: return "SSD1309";
    case SsdVariant::Sh1106: return "SH1106";
    }
    return "";
}

// The pin COM line `line` drives under a COM pins configuration.
int PinOf(int line, bool alternative, bool swapHalves) {
    if (!alternative) return swapHalves ? (line + 32) & 63 : line;
    const int side = (line & 1) ^ (swapHalves ? 1 : 0);
    return side ? 32 + line / 2 : line / 2;
}

// The inverse: the COM line a pin carries under the configuration.
int LineOf(int pin, bool alternative) {
    if (!alternative) return pin;
    return pin < 32 ? 2 * pin : 2 * (pin - 32) + 1;
}

// Command bytes collect in `m_pending` until the table's parameter count is met, and Run then
// changes the registers. Those that affect the picture call Stale; the rest steer the pointer or
// are just explained. DataBytes puts bytes in RAM and on the glass through `m_pg`, with Advance
// moving the pointer by the rules of the chip and mode. Repaint has Rebuild derive map and light
// from the registers and then draws everything from RAM.
class Ssd13xx final : public Controller {
public:
    Ssd13xx(Glass& glass, const SsdWiring& wiring)
        : Controller(glass, 1), m_wiring(wiring),
          m_table(wiring.variant == SsdVariant::Ssd1306   ? &kSsd1306
                  : wiring.variant == SsdVariant::Ssd1309 ? &kSsd1309
                                                          : &kSh1106),
          m_cols(wiring.variant == SsdVariant::Sh1106 ? 132 : 128), m_pg(m_cols, kPages) {}

private:
    bool Sh1106() const { return m_wiring.variant == SsdVariant::Sh1106; }

    void FillRam(const PowerOnRam& ram) override {
        std::memset(m_ram, 0, sizeof m_ram);
        if (ram.seeded) SeedPattern(m_ram, sizeof m_ram, ram.seed);
    }

    void ResetState() override {
        // Sets the registers and leaves `m_ram` as it is; filling that is FillRam's work.
        m_mode = Mode::Page;
        m_col = 0, m_page = 0;
        m_colStart = 0, m_colEnd = 127, m_pageStart = 0, m_pageEnd = 7;
        m_startLine = 0, m_offset = 0, m_mux = 64;
        m_contrast = Sh1106() ? 0x80 : 0x7F;
        m_segRemap = m_comRemap = m_allOn = m_inverse = m_on = false;
        m_pump = Sh1106();  // the SH1106's DC-DC is on after reset, the SSD1306's pump off
        // Alternating pins are the reset value for all three chips, so a glass wired sequentially
        // shows the wrong row order until DA 02 arrives.
        m_comAlternative = true, m_comSwap = false;
        m_locked = false;
        m_modifyColumn = -1;
        m_pendingN = 0;
        // With `m_on` false Rebuild leaves the light Dark, so data bytes written before the next
        // Repaint go to RAM and change no cell.
        Rebuild();
    }

    void EndCommands(int) override {
        // A command still waiting for parameters is reported byte by byte and dropped, so that the
        // next command byte starts afresh instead of completing it.
        if (m_pendingN == 0) return;
        for (int i = 0; i < m_pendingN; ++i) Ignore(m_pending[i], "command cut short by a data byte or a reset");
        m_pendingN = 0;
    }

    void CommandByte(int, std::uint8_t byte) override {
        // While a command is open, the next byte is its parameter whatever code it holds. For A8
        // 1F the first byte sets the count to 1, the second makes it 2, which is 1 + 1 parameter,
        // and Run gets both. The longest commands, 26 and 27 with six parameters, fill 7 of the 8
        // places.
        if (m_pendingN > 0) {
            m_pending[m_pendingN++] = byte;
            if (m_pendingN < 1 + (*m_table)[m_pending[0]].params) return;
            const int n = m_pendingN;
            m_pendingN = 0;
            Run(m_pending, n);
            return;
        }
        const Entry& e = (*m_table)[byte];
        if (e.op == Op::Unknown) {
            Ignore(byte, std::string("not a command of the ") + ChipName(m_wiring.variant));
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
    static std::string Range(int a, int b) { return Num(a) + "\u2013" + Num(b); }
    std::string Pointer() const { return "page " + Num(m_page) + " column " + Num(m_col); }

    void Run(const std::uint8_t* b, int n) {
        const std::uint8_t op = b[0];
        // 0 for a command without parameters. Cases that read b[1] and b[2] rely on the table
        // giving them two parameters.
        const std::uint8_t p = n > 1 ? b[1] : 0;
        // Checked here and not in CommandByte, so that a locked command is ignored together with
        // its parameters; otherwise these would be read as commands themselves.
        if (m_locked && (*m_table)[op].op != Op::Lock) {
            for (int i = 0; i < n; ++i) Ignore(b[i], "commands are locked (FD 16)");
            return;
        }
        switch ((*m_table)[op].op) {
        case Op::ColumnLow:
            // Each half replaces its own nibble and keeps the other: 12 then 04 (hex) gives column
            // 0x24, which is 36. The SSD chips keep seven bits, so the column stays within 0-127;
            // the SH1106 keeps all eight and can point past its 132 columns.
            m_col = (m_col & 0xF0) | (op & 0x0F);
            if (!Sh1106()) m_col &= 0x7F;
            if (Explaining()) Say(b, n, "column low nibble " + Num(op & 0x0F) + ", " + Pointer());
            break;
        case Op::ColumnHigh:
            m_col = ((op & 0x0F) << 4) | (m_col & 0x0F);
            if (!Sh1106()) m_col &= 0x7F;
            if (Explaining()) Say(b, n, "column high nibble " + Num(op & 0x0F) + ", " + Pointer());
            break;
        case Op::PageStart:
            m_page = op & 0x07;
            if (Explaining()) Say(b, n, Pointer());
            break;
        case Op::AddressingMode: {
            static const char* const kNames[] = {"horizontal", "vertical", "page", "invalid (kept)"};
            // The value 3 matches none of the three tests, so the mode stays as it was.
            const int m = p & 3;
            if (m == 0) m_mode = Mode::Horizontal;
            if (m == 1) m_mode = Mode::Vertical;
            if (m == 2) m_mode = Mode::Page;
            if (Explaining()) Say(b, n, std::string(kNames[m]) + " addressing");
            break;
        }
        case Op::ColumnWindow:
            // The pointer jumps to the start of the window. A start beyond the end is taken as it
            // comes: whenever Advance would step the column, it puts it back on the start.
            m_colStart = b[1] & 0x7F, m_colEnd = b[2] & 0x7F;
            m_col = m_colStart;
            if (Explaining()) Say(b, n, "column window " + Range(m_colStart, m_colEnd) + ", " + Pointer());
            break;
        case Op::PageWindow:
            // Works on the page as the column window does on the column, and leaves the column
            // where it is.
            m_pageStart = b[1] & 0x07, m_pageEnd = b[2] & 0x07;
            m_page = m_pageStart;
            if (Explaining()) Say(b, n, "page window " + Range(m_pageStart, m_pageEnd) + ", " + Pointer());
            break;
        case Op::StartLine:
            m_startLine = op & 0x3F;
            Stale();
            if (Explaining()) Say(b, n, "start line " + Num(m_startLine));
            break;
        case Op::Contrast:
            // Kept and explained without a Stale, since a cell is lit or dark and has no level in
            // between.
            m_contrast = p;
            if (Explaining()) Say(b, n, "contrast " + Num(p));
            break;
        case Op::ChargePump:
            // Bit 2 is the pump: 14 (hex) turns it on and 10 off. Rebuild keeps an SSD1306 dark
            // without it even when the display is on.
            m_pump = (p & 0x04) != 0;
            Stale();
            if (Explaining()) Say(b, n, std::string("charge pump ") + (m_pump ? "on" : "off (the glass stays dark)"));
            break;
        case Op::SegmentRemap:
            m_segRemap = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_segRemap ? "segment remap: column " + Num(m_cols - 1) + " on SEG0" : "segment remap off: column 0 on SEG0");
            break;
        case Op::EntireDisplay:
            m_allOn = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_allOn ? "entire display on" : "display follows RAM");
            break;
        case Op::Inverse:
            m_inverse = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_inverse ? "inverse" : "normal (not inverse)");
            break;
        case Op::Multiplex: {
            // The parameter is one less than the ratio: 3F gives 64 and 1F gives 32. Below 16 the
            // SSD chips keep the old ratio, while the SH1106 goes down to 1.
            const int v = (p & 0x3F) + 1;
            if (!Sh1106() && v < 16) {
                if (Explaining()) Say(b, n, "multiplex ratio " + Num(v) + " is invalid, kept " + Num(m_mux));
                break;
            }
            m_mux = v;
            Stale();
            if (Explaining()) Say(b, n, "multiplex ratio " + Num(m_mux));
            break;
        }
        case Op::Display:
            m_on = (op & 1) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_on ? "display on" : "display off");
            break;
        case Op::ComScan:
            // Bit 3 alone decides, which tells C0 from C8 and also fits the SH1106's wider range
            // C0-CF.
            m_comRemap = (op & 0x08) != 0;
            Stale();
            if (Explaining()) Say(b, n, m_comRemap ? "COM scan remapped: COM" + Num(m_mux - 1) + " to COM0" : "COM scan normal: COM0 to COM" + Num(m_mux - 1));
            break;
        case Op::Offset:
            m_offset = p & 0x3F;
            Stale();
            if (Explaining()) Say(b, n, "display offset " + Num(m_offset));
            break;
        case Op::ComPins:
            // Bit 4 is alternating, bit 5 the swap: 12 (hex) is alternating and unswapped, 02
            // sequential, 32 alternating and swapped. On the SH1106 bit 5 is left out.
            m_comAlternative = (p & 0x10) != 0;
            m_comSwap = !Sh1106() && (p & 0x20) != 0;
            Stale();
            if (Explaining()) Say(b, n, std::string("COM pins ") + (m_comAlternative ? "alternative" : "sequential") +
                          (m_comSwap ? ", left/right swapped" : ""));
            break;
        case Op::Clock: if (Explaining()) Say(b, n, "clock divide " + Num((p & 0x0F) + 1) + ", oscillator " + Num(p >> 4)); break;
        case Op::Precharge: if (Explaining()) Say(b, n, "pre-charge phase 1: " + Num(p & 0x0F) + ", phase 2: " + Num(p >> 4)); break;
        case Op::Vcomh: if (Explaining()) Say(b, n, "VCOMH deselect level " + HexBytes(&p, 1)); break;
        case Op::Nop: if (Explaining()) Say(b, n, "no operation"); break;
        case Op::ScrollSetup:
            // The table still gives the scroll commands their parameter counts, so their bytes are
            // consumed here and don't upset the commands after them.
            NotEmulated(kScrollFeature, "scrolling is not emulated: the glass shows the RAM unscrolled");
            if (Explaining()) Say(b, n, "scroll setup (not emulated)");
            break;
        case Op::ScrollOff: if (Explaining()) Say(b, n, "scroll off"); break;
        case Op::ScrollOn:
            NotEmulated(kScrollFeature, "scrolling is not emulated: the glass shows the RAM unscrolled");
            if (Explaining()) Say(b, n, "scroll on (not emulated: the glass shows the RAM unscrolled)");
            break;
        case Op::ScrollArea:
            NotEmulated(kScrollFeature, "scrolling is not emulated: the glass shows the RAM unscrolled");
            if (Explaining()) Say(b, n, "vertical scroll area (not emulated)");
            break;
        case Op::PumpVoltage: if (Explaining()) Say(b, n, "pump voltage " + Num(op & 3)); break;
        case Op::DcDc:
            // No Stale here: Rebuild asks for the pump on the SSD1306 alone, so this register
            // changes nothing lit.
            m_pump = (p & 1) != 0;
            if (Explaining()) Say(b, n, std::string("DC-DC ") + (m_pump ? "on" : "off"));
            break;
        case Op::ModifyStart:
            // Remembers the column so that ModifyEnd can return to it after the data bytes in
            // between have moved the pointer. The page is not saved, as data bytes don't change it
            // on the SH1106.
            m_modifyColumn = m_col;
            if (Explaining()) Say(b, n, "read-modify-write from column " + Num(m_col));
            break;
        case Op::ModifyEnd:
            // Without a start before it, the end leaves the column alone.
            if (m_modifyColumn >= 0) m_col = m_modifyColumn;
            m_modifyColumn = -1;
            if (Explaining()) Say(b, n, "read-modify-write end, " + Pointer());
            break;
        case Op::Lock:
            // 16 (hex) has bit 2 set and locks, 12 has it clear and unlocks. Run lets this command
            // through while locked, so there is a way back besides a reset.
            m_locked = (p & 0x04) != 0;
            if (Explaining()) Say(b, n, m_locked ? "commands locked" : "commands unlocked");
            break;
        case Op::Unknown: break;
        }
    }

    void DataBytes(int, const std::uint8_t* bytes, std::size_t n) override {
        const int fromPage = m_page, fromCol = m_col;
        for (std::size_t i = 0; i < n;) {
            // The bytes that go to consecutive columns of this page before
            // the pointer wraps or stops.
            std::size_t run = 1;
            const std::size_t left = n - i;
            if (Sh1106()) {
                // Stops one short of the last column, where the counter stays. From column 128,
                // six bytes go as 3 to columns 128-130, and the other three one by one to column
                // 131, each over the one before.
                if (m_col < m_cols - 1) run = std::min<std::size_t>(left, static_cast<std::size_t>(m_cols - 1 - m_col));
            } else if (m_mode != Mode::Vertical && m_col <= m_colEnd) {
                // Up to and including the end of the window. With window 10-20 and column 15,
                // eight bytes go as 6 to columns 15-20 and, after the wrap, 2 to columns 10 and
                // 11. Vertical mode changes page with each byte, and a column past the window's
                // end wraps after one, so both keep a run of 1.
                run = std::min<std::size_t>(left, static_cast<std::size_t>(m_colEnd - m_col + 1));
            }
            // Matters for the SH1106, whose column can be set as high as 255: bytes there are
            // dropped, and the column stays until a command moves it.
            if (m_col < m_cols) {
                std::memcpy(m_ram + m_page * m_cols + m_col, bytes + i, run);
                m_pg.WriteRun(m_glass, m_page, m_col, bytes + i, static_cast<int>(run));
            }
            // Left on the last column written, so that Advance makes the final step and the wrap
            // is decided in one place.
            m_col += static_cast<int>(run) - 1;
            Advance();
            i += run;
        }
        if (Explaining())
            Explain("d  " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " from page " + Num(fromPage) +
                    " column " + Num(fromCol) + ", next " + Pointer());
    }

    void Advance() {
        if (Sh1106()) {
            if (m_col < m_cols - 1) ++m_col;  // the counter stops at the last column
            return;
        }
        switch (m_mode) {
        case Mode::Page:
            // Page mode wraps within the column window and stays on its page.
            if (++m_col > m_colEnd) m_col = m_colStart;
            break;
        case Mode::Horizontal:
            // Horizontal mode turns to the next page when the columns wrap; vertical mode below
            // swaps the roles of the two. After the last byte of the window both return to its
            // start.
            if (++m_col > m_colEnd) {
                m_col = m_colStart;
                if (++m_page > m_pageEnd) m_page = m_pageStart;
            }
            break;
        case Mode::Vertical:
            if (++m_page > m_pageEnd) {
                m_page = m_pageStart;
                if (++m_col > m_colEnd) m_col = m_colStart;
            }
            break;
        }
        m_col &= 0x7F, m_page &= 0x07;
    }

    void Rebuild() {
        // Hiding all first matters for the rows beyond the multiplex ratio, which the loop below
        // doesn't visit and which must stay dark.
        m_pg.HideAll();
        const int w = m_glass.Width(), h = m_glass.Height();
        for (int col = 0; col < m_cols; ++col) {
            // On an SH1106 with `segBase` 129 and the remap on, column 2 goes to SEG 131 - 2 = 129
            // and so to x 0, while columns 0 and 1 come out at -2 and -1 and stay hidden. With the
            // remap off column 2 lands on x 127, and the picture is mirrored.
            const int seg = m_segRemap ? m_cols - 1 - col : col;
            const int x = m_wiring.segBase - seg;
            if (x >= 0 && x < w) m_pg.ShowColumn(col, x);
        }
        for (int k = 0; k < m_mux; ++k) {
            const int row = (k + m_startLine) & 63;
            const int slot = (k - m_offset) & 63;
            const int line = m_comRemap ? (m_mux - 1 - slot) & 63 : slot;
            const int pin = PinOf(line, m_comAlternative, m_comSwap);
            const int y = h - 1 - LineOf(pin, m_wiring.alternativeComPins);
            if (y >= 0 && y < h) m_pg.ShowRow(row, y);
        }
        // The pump counts for the SSD1306 alone; the other two light up on `m_on`.
        const bool lit = m_on && (m_wiring.variant != SsdVariant::Ssd1306 || m_pump);
        // The order gives the precedence: dark wins over all on, and all on over inverse.
        m_pg.light = !lit ? Light::Dark : m_allOn ? Light::AllOn : m_inverse ? Light::Inverse : Light::Normal;
    }

    void Repaint() override {
        Rebuild();
        m_pg.Repaint(m_glass, m_ram, {0, 0, m_glass.Width(), m_glass.Height()});
    }

    SsdWiring m_wiring;
    const Table* m_table;
    // Must stay declared before `m_pg`, which the constructor sizes from it; members are
    // initialised in the order of declaration.
    int m_cols;
    PageGlass m_pg;
    std::uint8_t m_ram[kPages * 132]{};  // page after page, m_cols bytes each
    static_assert(kRamRows == kPages * 8);

    Mode m_mode = Mode::Page;
    int m_col = 0, m_page = 0;
    int m_colStart = 0, m_colEnd = 127, m_pageStart = 0, m_pageEnd = 7;
    int m_startLine = 0, m_offset = 0, m_mux = 64, m_contrast = 0x7F;
    bool m_segRemap = false, m_comRemap = false, m_allOn = false, m_inverse = false, m_on = false;
    bool m_pump = false, m_comAlternative = true, m_comSwap = false, m_locked = false;
    // -1 while no read-modify-write is open.
    int m_modifyColumn = -1;
    // The open command and its parameters so far, `m_pendingN` bytes; 0 means the next byte is a
    // command.
    std::uint8_t m_pending[8]{};
    int m_pendingN = 0;
};

}  // namespace

std::unique_ptr<Controller> MakeSsd13xx(Glass& glass, const SsdWiring& wiring) {
    return std::make_unique<Ssd13xx>(glass, wiring);
}

}  // namespace lcdsim::controllers
