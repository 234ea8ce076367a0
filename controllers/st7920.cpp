// ST7920, its graphics side: GDRAM of 64 rows by 16 words of 16 bits, a
// word's high byte first and its most significant bit leftmost. A 128x64
// glass shows rows 0-31: its upper half words 0-7, its lower half words
// 8-15 of the same rows. The instruction sets are decoded by their highest
// set bit, as the datasheet encodes them, in a table for each of the basic
// (RE=0) and extended (RE=1) sets. The text layer (DDRAM, CGRAM and the
// character ROM) is not emulated: writing it is reported once.
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "controllers/families.h"

namespace lcdsim::controllers {

namespace {

// Keeps the graphics RAM and draws it directly into the glass. CommandByte decodes a byte with one
// of two tables, chosen by m_extended, and sets the switches that Lit combines and the address for
// data. DataBytes stores bytes only once a GDRAM address has been completed, and gives each to
// Show, which places its eight cells. Instructions that set a switch read by Lit call Stale;
// Repaint draws through the same Show, so both paths share one mapping.
constexpr int kRows = 64;
constexpr int kRowBytes = 32;

enum class Op : std::uint8_t {
    Unknown, Clear, Home, EntryMode, DisplayControl, Shift, FunctionSet, CgramAddress, DdramAddress,
    Standby, ScrollSelect, Reverse, Sleep, ScrollAddress, GdramAddress,
};
using Table = std::array<Op, 256>;

// The instruction is named by the highest set bit of its byte.
constexpr Table MakeTable(bool extended) {
    const Op basic[8] = {Op::Clear, Op::Home, Op::EntryMode, Op::DisplayControl, Op::Shift, Op::FunctionSet,
                         Op::CgramAddress, Op::DdramAddress};
    const Op ext[8] = {Op::Standby, Op::ScrollSelect, Op::Reverse, Op::Sleep, Op::Unknown, Op::FunctionSet,
                       Op::ScrollAddress, Op::GdramAddress};
    Table t{};
    // Byte 0 has no set bit to find, so the loop skips it and it stays Unknown. 36 is 0011 0110,
    // highest bit 5, a function set. That entry is in both lists because it is also the
    // instruction that leads back from the extended set.
    for (unsigned b = 1; b < 256; ++b) {
        int top = 7;
        while (!(b & (1u << top))) --top;
        t[b] = extended ? ext[top] : basic[top];
    }
    return t;
}
constexpr Table kBasic = MakeTable(false);
constexpr Table kExtended = MakeTable(true);
static_assert(kBasic[0x0C] == Op::DisplayControl && kExtended[0x36] == Op::FunctionSet && kExtended[0x80] == Op::GdramAddress);
static_assert(kBasic[0x00] == Op::Unknown && kExtended[0x10] == Op::Unknown);

// A byte's eight cells, most significant bit leftmost, in memory order.
struct MsbFirstTable {
    std::uint64_t cells[256];
    constexpr std::uint64_t operator[](std::uint8_t v) const { return cells[v]; }
};
constexpr MsbFirstTable MakeMsbFirst() {
    MsbFirstTable t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned i = 0; i < 8; ++i) {
            // i counts cells from the left, so cell 0 takes bit 7. The shifts put cell 0 at the
            // lowest address in either byte order, so Show can copy the value as it is: 80 becomes
            // a 1 and seven 0 bytes.
            const std::uint64_t bit = (v >> (7 - i)) & 1u;
            if constexpr (std::endian::native == std::endian::little)
                t.cells[v] |= bit << (8 * i);
            else
                t.cells[v] |= bit << (8 * (7 - i));
        }
    return t;
}
constexpr MsbFirstTable kMsbFirst = MakeMsbFirst();

constexpr unsigned kTextFeature = 1, kScrollFeature = 2, kReverseFeature = 4;

// DataBytes drops its bytes for None, the state after a reset, just as for Text; only a completed
// GDRAM address selects Graphics.
enum class Target { None, Text, Graphics };

class St7920 final : public Controller {
public:
    explicit St7920(Glass& glass) : Controller(glass, 1) {}

private:
    void FillRam(const PowerOnRam& ram) override {
        std::memset(m_ram, 0, sizeof m_ram);
        if (ram.seeded) SeedPattern(m_ram, sizeof m_ram, ram.seed);
    }

    void ResetState() override {
        m_extended = false, m_graphics = false, m_displayOn = false, m_asleep = false, m_standby = false;
        m_vertical = 0, m_horizontal = 0, m_low = false, m_wantHorizontal = false;
        m_target = Target::None;
    }

    static std::string Num(int v) { return std::to_string(v); }
    void Say(std::uint8_t b, const std::string& meaning) {
        if (Explaining()) Explain(CommandLine(&b, 1, meaning));
    }
    std::string Pointer() const {
        return "GDRAM row " + Num(m_vertical) + " word " + Num(m_horizontal) + (m_low ? " low byte" : "");
    }

    void CommandByte(int, std::uint8_t b) override {
        const Op op = (m_extended ? kExtended : kBasic)[b];
        if (op == Op::Unknown) {
            Ignore(b, m_extended ? "not an ST7920 extended instruction" : "not an ST7920 basic instruction");
            return;
        }
        // A known instruction ends standby, and Standby sets it again below. An unknown byte has
        // already returned and wakes nothing.
        if (m_standby) m_standby = false, Stale();
        // Another known instruction between the two halves of a GDRAM address drops the first
        // half's claim: the next address byte is a vertical one again.
        if (op != Op::GdramAddress) m_wantHorizontal = false;
        switch (op) {
        case Op::Clear:
            // The target has to move although no text is kept, or the data that follows would land
            // in GDRAM.
            m_target = Target::Text;
            if (Explaining()) Say(b, "clear the text layer (not emulated)");
            break;
        case Op::Home:
            m_target = Target::Text;
            if (Explaining()) Say(b, "text address home");
            break;
        case Op::EntryMode: if (Explaining()) Say(b, std::string("entry mode: ") + (b & 2 ? "increment" : "decrement")); break;
        case Op::DisplayControl:
            m_displayOn = (b & 4) != 0;
            Stale();
            if (Explaining()) Say(b, std::string("display ") + (m_displayOn ? "on" : "off") + ", cursor " + (b & 2 ? "on" : "off") +
                       ", blink " + (b & 1 ? "on" : "off"));
            break;
        case Op::Shift: if (Explaining()) Say(b, "cursor or text shift"); break;
        case Op::FunctionSet: {
            // RE and G do not change in the same instruction: G is taken
            // only while RE is and stays 1.
            const bool re = (b & 4) != 0;
            std::string what = std::string(b & 0x10 ? "8-bit" : "4-bit") + ", ";
            // From the basic set, 36 only turns RE on and its G bit is passed over; a second 36
            // turns graphics on. 30 returns to the basic set and leaves m_graphics as it was, so
            // the picture stays while basic instructions are sent.
            if (re != m_extended) {
                m_extended = re;
                what += re ? "extended instructions" : "basic instructions";
            } else if (re) {
                m_graphics = (b & 2) != 0;
                Stale();
                what += std::string("extended instructions, graphics ") + (m_graphics ? "on" : "off");
            } else {
                what += "basic instructions";
            }
            if (Explaining()) Say(b, "function set: " + what);
            break;
        }
        case Op::CgramAddress:
            m_target = Target::Text;
            if (Explaining()) Say(b, "CGRAM address " + Num(b & 0x3F));
            break;
        case Op::DdramAddress:
            m_target = Target::Text;
            if (Explaining()) Say(b, "DDRAM address " + Num(b & 0x7F));
            break;
        case Op::Standby:
            m_standby = true;
            Stale();
            if (Explaining()) Say(b, "standby (the glass is blank until the next instruction)");
            break;
        case Op::ScrollSelect:
            // Decides how ScrollAddress reads the bytes 40 to 7F.
            m_scroll = (b & 1) != 0;
            if (Explaining()) Say(b, m_scroll ? "vertical scroll address selected" : "IRAM address selected");
            break;
        case Op::Reverse:
            NotEmulated(kReverseFeature, "ST7920 line reverse belongs to the text layer and is not emulated");
            if (Explaining()) Say(b, "reverse text line " + Num(b & 3) + " (not emulated)");
            break;
        case Op::Sleep:
            // The bit set means awake: 08 sleeps, 0C wakes. In the basic set the same 0C is
            // display on.
            m_asleep = (b & 4) == 0;
            Stale();
            if (Explaining()) Say(b, m_asleep ? "sleep" : "awake");
            break;
        case Op::ScrollAddress:
            if (m_scroll) NotEmulated(kScrollFeature, "ST7920 vertical scroll is not emulated: the glass shows GDRAM unscrolled");
            if (Explaining()) Say(b, m_scroll ? "vertical scroll address " + Num(b & 0x3F) + " (not emulated)" : "IRAM address " + Num(b & 0x0F));
            break;
        case Op::GdramAddress:
            // Both halves use the same codes, and m_wantHorizontal tells them apart: 85 then 83 is
            // row 5, word 3. Clearing m_low makes writing start at the high byte even if the last
            // data ended in the middle of a word.
            if (!m_wantHorizontal) {
                m_vertical = b & 0x3F;
                m_wantHorizontal = true;
                if (Explaining()) Say(b, "GDRAM vertical address " + Num(m_vertical));
            } else {
                m_horizontal = b & 0x0F;
                m_low = false;
                m_wantHorizontal = false;
                m_target = Target::Graphics;
                if (Explaining()) Say(b, "GDRAM horizontal address " + Num(m_horizontal) + ", " + Pointer());
            }
            break;
        case Op::Unknown: break;
        }
    }

    // The glass cells of GDRAM byte `index` of row `row` (128x64 wiring).
    void Show(int row, int index, std::uint8_t value) {
        // Rows 32 to 63 are stored but not shown. Row 5, index 23 is word 11, so y = 5 + 32 = 37
        // and x = 3 * 16 + 8 = 56.
        if (row >= 32) return;
        const int word = index / 2;
        const int y = word < 8 ? row : row + 32;
        const int x = (word % 8) * 16 + (index % 2) * 8;
        // The copy below writes eight cells at once, so a byte that does not fit whole is left
        // out.
        if (y >= m_glass.Height() || x + 8 > m_glass.Width()) return;
        // While the glass is unlit a write draws zeros; the value is in m_ram, and Repaint shows
        // it once Lit holds.
        const std::uint64_t cells = Lit() ? kMsbFirst[value] : 0;
        std::memcpy(m_glass.Row(y) + x, &cells, 8);
        m_glass.Touch({x, y, x + 8, y + 1});
    }
    // From reset, 0C (display on), 34 (extended set) and 36 (graphics on) make this true.
    bool Lit() const { return m_displayOn && m_graphics && !m_asleep && !m_standby; }

    void DataBytes(int, const std::uint8_t* bytes, std::size_t n) override {
        if (m_target != Target::Graphics) {
            NotEmulated(kTextFeature, "ST7920 text layer (DDRAM, CGRAM, character ROM) is not emulated: its writes are dropped");
            if (Explaining()) Explain("d  " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " to the text layer (not emulated)");
            return;
        }
        const std::string from = Explaining() ? Pointer() : std::string();
        for (std::size_t i = 0; i < n; ++i) {
            const int index = m_horizontal * 2 + (m_low ? 1 : 0);
            m_ram[m_vertical * kRowBytes + index] = bytes[i];
            Show(m_vertical, index, bytes[i]);
            // The word moves on after a low byte and wraps within the row; the row never advances.
            // In rows 0 to 31, the 17th byte from word 0 is in word 8 and shows 32 lines lower at
            // the left edge, and the 33rd overwrites the first.
            if (m_low) m_horizontal = (m_horizontal + 1) & 0x0F;
            m_low = !m_low;
        }
        if (Explaining()) Explain("d  " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") + " from " + from + ", next " + Pointer());
    }

    void Repaint() override {
        // Clearing comes first because an unlit glass must end up blank, and Show does not reach
        // cells outside the 128x64 area.
        m_glass.Fill(0);
        if (!Lit()) return;
        for (int row = 0; row < 32; ++row)
            for (int index = 0; index < kRowBytes; ++index) Show(row, index, m_ram[row * kRowBytes + index]);
    }

    std::uint8_t m_ram[kRows * kRowBytes]{};
    bool m_extended = false, m_graphics = false, m_displayOn = false, m_asleep = false, m_standby = false;
    bool m_scroll = false, m_low = false, m_wantHorizontal = false;
    int m_vertical = 0, m_horizontal = 0;
    Target m_target = Target::None;
};

}  // namespace

std::unique_ptr<Controller> MakeSt7920(Glass& glass) { return std::make_unique<St7920>(glass); }

}  // namespace lcdsim::controllers
