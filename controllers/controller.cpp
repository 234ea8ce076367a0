/*
 * Carries transactions to the chip family's virtual methods and keeps the glass in step with them.
 * Command and Data hand bytes to the addressed chips, then Finish repaints once if a handler
 * called Stale; PowerOn and Reset repaint regardless. Ignored bytes and features that are not
 * emulated go to the listener, if one is set.
 */
#include "controllers/controller.h"

#include <cstring>

#include "lcd_util/hex.h"

namespace lcdsim::controllers {

void Controller::PowerOn(const PowerOnRam& ram) {
    // Cleared first, so features met from here on are told again.
    m_told = 0;
    FillRam(ram);
    for (int chip = 0; chip < m_chips; ++chip) EndCommands(chip);
    ResetState();
    Repaint();
    m_stale = false;
}

void Controller::Reset() {
    for (int chip = 0; chip < m_chips; ++chip) EndCommands(chip);
    ResetState();
    Repaint();
    m_stale = false;
}

bool Controller::Command(int chip, const std::uint8_t* bytes, std::size_t n) {
    if (chip < 0 || chip > m_chips || (bytes == nullptr && n > 0)) return false;
    // Turns the chip number into a half-open index range: chip 2 gives 1 to 2, chip 0 gives 0 to
    // m_chips.
    const int first = chip == 0 ? 0 : chip - 1, last = chip == 0 ? m_chips : chip;
    for (int c = first; c < last; ++c)
        for (std::size_t i = 0; i < n; ++i) CommandByte(c, bytes[i]);
    Finish();
    return true;
}

bool Controller::Data(int chip, const std::uint8_t* bytes, std::size_t n) {
    if (chip < 0 || chip > m_chips || (bytes == nullptr && n > 0)) return false;
    const int first = chip == 0 ? 0 : chip - 1, last = chip == 0 ? m_chips : chip;
    for (int c = first; c < last; ++c) {
        // Runs even when n is 0, so an empty data transaction still cuts short a waiting command.
        EndCommands(c);
        if (n > 0) DataBytes(c, bytes, n);
    }
    Finish();
    return true;
}

void Controller::Finish() {
    if (!m_stale) return;
    Repaint();
    m_stale = false;
}

void Controller::Ignore(std::uint8_t byte, std::string_view why) {
    ++m_ignored;
    if (m_listener != nullptr) m_listener->Ignored(byte, why);
    if (m_explain) m_listener->Explained(HexDigits(byte, 2) + "  ignored: " + std::string(why));
}

void Controller::NotEmulated(unsigned feature, std::string_view what) {
    if ((m_told & feature) == feature) return;
    m_told |= feature;
    if (m_listener != nullptr) m_listener->NotEmulated(what);
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += ' ';
        out += HexDigits(bytes[i], 2);
    }
    return out;
}

std::string CommandLine(const std::uint8_t* bytes, std::size_t n, std::string_view meaning) {
    return HexBytes(bytes, n) + "  " + std::string(meaning);
}

void SeedPattern(std::uint8_t* ram, std::size_t n, std::uint32_t seed) {
    std::uint32_t s = seed * 2654435761u + 0x9E3779B9u;
    // Xorshift never leaves zero, so a zero state would make every byte zero.
    if (s == 0) s = 1;
    for (std::size_t i = 0; i < n; ++i) {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        ram[i] = static_cast<std::uint8_t>(s >> 24);
    }
}

}  // namespace lcdsim::controllers
