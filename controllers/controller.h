// A display controller chip as its datasheet describes it: it takes the
// command and data bytes a firmware driver sends, keeps its RAM and
// registers, and lights the module's glass from them after every call.
//
// Contract shared by every family:
// - PowerOn fills the RAM (zero, or a seeded pattern) and gives the state
//   of the hardware reset; Reset is the reset pulse alone and keeps the RAM.
// - Command and Data take one transaction: bytes with D/C (or RS) low, or
//   high, to chip 1..Chips(), or 0 for every chip at once (chip selects
//   asserted together). Parameters of a command arrive as command bytes,
//   in the same transaction or later ones.
// - A byte the chip does not know is ignored as the chip ignores it,
//   counted, and told to the listener; so is a feature the model accepts
//   but does not emulate (once a power-on).
// - Time is linear in the bytes taken; a command that changes how RAM
//   reaches the glass repaints the glass once, at the end of the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "controllers/glass.h"

namespace lcdsim::controllers {

class Listener {
public:
    virtual ~Listener() = default;
    // `byte` was not taken as a command; `why` says what the chip saw.
    virtual void Ignored(std::uint8_t byte, std::string_view why) { (void)byte, (void)why; }
    // A feature the driver used that the model does not emulate.
    virtual void NotEmulated(std::string_view what) { (void)what; }
    // With explaining on: one decoded command, "81 CF  contrast 207", or
    // one data transaction.
    virtual void Explained(std::string_view line) { (void)line; }
};

// The RAM a chip holds at power-on: zero, or a pattern from a seed, so
// that a driver that never clears the RAM shows it.
struct PowerOnRam {
    bool seeded = false;
    std::uint32_t seed = 0;
};

class Controller {
public:
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    int Chips() const { return m_chips; }
    const Glass& GetGlass() const { return m_glass; }

    void PowerOn(const PowerOnRam& ram = {});
    void Reset();
    // `chip` is 0 (every chip) or 1..Chips(); anything else is refused.
    bool Command(int chip, const std::uint8_t* bytes, std::size_t n);
    bool Data(int chip, const std::uint8_t* bytes, std::size_t n);

    // Lights the whole glass afresh from RAM and registers: what the glass
    // shows after any sequence of calls is exactly this.
    void Refresh() { Repaint(); }

    std::uint64_t IgnoredBytes() const { return m_ignored; }
    void SetListener(Listener* listener) { m_listener = listener; }
    void SetExplain(bool on) { m_explain = on && m_listener != nullptr; }

protected:
    Controller(Glass& glass, int chips) : m_glass(glass), m_chips(chips) {}

    // Called with chip indices 0..Chips()-1.
    virtual void FillRam(const PowerOnRam& ram) = 0;
    virtual void ResetState() = 0;
    virtual void CommandByte(int chip, std::uint8_t byte) = 0;
    virtual void DataBytes(int chip, const std::uint8_t* bytes, std::size_t n) = 0;
    // A transaction of the other kind, or the end of a call: a command
    // still waiting for parameters is cut short there.
    virtual void EndCommands(int chip) { (void)chip; }
    // The whole glass from RAM and state.
    virtual void Repaint() = 0;

    // The mapping from RAM to glass changed: repaint at the end of the call.
    void Stale() { m_stale = true; }
    void Ignore(std::uint8_t byte, std::string_view why);
    // Told once a power-on for each bit of `feature`.
    void NotEmulated(unsigned feature, std::string_view what);
    bool Explaining() const { return m_explain; }
    void Explain(const std::string& line) {
        if (m_explain) m_listener->Explained(line);
    }

    Glass& m_glass;

private:
    void Finish();

    int m_chips;
    bool m_stale = false;
    bool m_explain = false;
    unsigned m_told = 0;
    std::uint64_t m_ignored = 0;
    Listener* m_listener = nullptr;
};

// The bytes as "81 CF".
std::string HexBytes(const std::uint8_t* bytes, std::size_t n);
// The explain line of one command: its bytes, two spaces, its meaning.
std::string CommandLine(const std::uint8_t* bytes, std::size_t n, std::string_view meaning);
// Fills `ram` with a pattern from `seed` (xorshift), the same for a seed
// on every machine.
void SeedPattern(std::uint8_t* ram, std::size_t n, std::uint32_t seed);

}  // namespace lcdsim::controllers
