// The bus log: what crosses a display module's bus, one transaction a line.
//
//   c 81 CF        command bytes (D/C or RS low)
//   d2 FF 00       data bytes (D/C or RS high) to chip 2 of a multi-chip module
//   reset          the hardware reset pulse
//   frame          a snapshot of the glass
//   # ...          a comment, to the end of the line
//
// Bytes are two hexadecimal digits each, separated by blanks. A chip number
// follows `c` or `d` at once, counted from 1; without one, a transaction goes
// to every chip (all selects asserted). A malformed line, or a chip the
// module lacks, is an error naming the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controllers/controller.h"

namespace lcdsim::controllers {

enum class BusKind { Blank, Command, Data, Reset, Frame };

struct BusLine {
    BusKind kind = BusKind::Blank;
    int chip = 0;  // 0: every chip
    std::vector<std::uint8_t> bytes;
};

// Parses one line, without its line feed (a carriage return before it is
// allowed), into `out`, reusing its storage. Returns the error message
// ("expected ...") or nothing.
std::optional<std::string> ParseBusLine(std::string_view text, int chips, BusLine& out);

// Replays lines on a controller, counting what it ignored: the first
// ignored byte is kept with its line.
class BusPlayer : public Listener {
public:
    explicit BusPlayer(Controller& controller, bool explain = false);
    ~BusPlayer() override;

    // One line of the log; Frame and Blank are the caller's to act on.
    // Errors are "expected ..." messages for line `lineNo`.
    std::optional<std::string> Play(std::string_view text, std::size_t lineNo, BusKind* kind = nullptr);

    std::uint64_t Ignored() const { return m_ignored; }
    // Meaningful once Ignored() > 0.
    std::uint8_t FirstIgnoredByte() const { return m_firstByte; }
    std::size_t FirstIgnoredLine() const { return m_firstLine; }
    const std::string& FirstIgnoredWhy() const { return m_firstWhy; }
    // What the driver used that is not emulated, once each, in order.
    const std::vector<std::string>& NotEmulatedNotes() const { return m_notes; }
    // With explain on: the decoded lines since the last take.
    std::string TakeExplained();

    void Ignored(std::uint8_t byte, std::string_view why) override;
    void NotEmulated(std::string_view what) override;
    void Explained(std::string_view line) override;

private:
    Controller& m_controller;
    BusLine m_line;
    std::size_t m_lineNo = 0;
    std::uint64_t m_ignored = 0;
    std::uint8_t m_firstByte = 0;
    std::size_t m_firstLine = 0;
    std::string m_firstWhy;
    std::vector<std::string> m_notes;
    std::string m_explained;
    bool m_explain;
};

}  // namespace lcdsim::controllers
