/*
 * Parses bus log lines and replays them on a controller. BusPlayer::Play parses a line into a
 * BusLine it reuses, then passes the bytes to Command or Data, or resets the controller; frame and
 * blank lines only come back to the caller through `kind`. During those calls the controller
 * reports to the same BusPlayer as its listener, which gathers ignored bytes, notes and explained
 * lines for the caller to read.
 */
#include "controllers/bus_log.h"

#include <array>

#include "lcd_util/hex.h"

namespace lcdsim::controllers {

namespace {

constexpr bool Blank(char c) { return c == ' ' || c == '\t'; }

// What each character is to the byte list: a hexadecimal digit's value,
// a blank, or anything else.
constexpr int kBlankClass = 16, kOtherClass = 17;
// Digits give 0 to 15 and the other classes have bit 4 set, so OR-ing two classes and comparing
// with 16 tests both characters at once.
constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int v = HexDigitValue(static_cast<char>(c));
        t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v >= 0 ? v : Blank(static_cast<char>(c)) ? kBlankClass : kOtherClass);
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> kCharClass = MakeCharClasses();
static_assert(kCharClass['f'] == 15 && kCharClass['A'] == 10 && kCharClass['g'] == kOtherClass && kCharClass['\t'] == kBlankClass);

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (Blank(s.front()))) s.remove_prefix(1);
    while (!s.empty() && (Blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// After an error `out` may already hold the new kind, so use it only when nothing is returned. A
// command or data line that parses holds at least one byte.
std::optional<std::string> ParseBusLine(std::string_view text, int chips, BusLine& out) {
    out.kind = BusKind::Blank;
    out.chip = 0;
    out.bytes.clear();
    // The comment is cut before trimming, so blanks in front of it go as trailing ones and a line
    // with only a comment counts as blank.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (text == "reset") {
        out.kind = BusKind::Reset;
        return std::nullopt;
    }
    if (text == "frame") {
        out.kind = BusKind::Frame;
        return std::nullopt;
    }
    if (text[0] != 'c' && text[0] != 'd')
        return "expected c, d, reset or frame at the start of the line";
    out.kind = text[0] == 'c' ? BusKind::Command : BusKind::Data;
    std::size_t i = 1;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        long chip = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            chip = chip * 10 + (text[i] - '0');
            // The cap keeps a long run of digits from overflowing `chip`; the message below quotes
            // the digits as typed.
            if (chip > 1000) chip = 1000;
            ++i;
        }
        // A written 0 is refused: only a line without a number addresses every chip.
        if (chip < 1 || chip > chips)
            return "expected a chip from 1 to " + std::to_string(chips) + ", not " +
                   std::string(text.substr(1, i - 1)) + " (the module has " + std::to_string(chips) + " chip" +
                   (chips == 1 ? ")" : "s)");
        out.chip = static_cast<int>(chip);
    }
    if (i == text.size()) return std::string("expected bytes after ") + std::string(text.substr(0, i));
    if (!Blank(text[i])) return "expected a space after " + std::string(text.substr(0, i));
    const char* p = text.data() + i;
    const char* end = text.data() + text.size();
    // At most one byte for every two characters after the blank.
    out.bytes.resize(static_cast<std::size_t>(end - p) / 2);
    std::uint8_t* o = out.bytes.data();
    // Quotes the whole run up to the next blank, so 81CF without a blank is shown entire, and
    // drops the bytes parsed so far.
    const auto bad = [&](const char* at) {
        const char* q = at;
        while (q < end && !Blank(*q)) ++q;
        out.bytes.clear();
        return "expected a byte as two hexadecimal digits, not \"" + std::string(at, q) + "\"";
    };
    const auto classOf = [](char c) { return kCharClass[static_cast<unsigned char>(c)]; };
    // The common case first: a byte and its blank, three characters at once.
    while (end - p >= 3) {
        const int hi = classOf(p[0]), lo = classOf(p[1]);
        // For "CF " the classes are 12 and 15, their OR is 15, and the byte is 12 * 16 + 15 = 207;
        // a 'g' gives 17 and fails.
        if ((hi | lo) < 16 && classOf(p[2]) == kBlankClass) {
            *o++ = static_cast<std::uint8_t>(hi * 16 + lo);
            p += 3;
        } else if (hi == kBlankClass) {
            ++p;
        } else {
            return bad(p);
        }
    }
    // The last byte, without a blank after it, or the last blanks.
    while (p < end) {
        const int hi = classOf(p[0]);
        if (hi == kBlankClass) {
            ++p;
            continue;
        }
        // The length is tested first so that p[1] is not read past the end when a lone digit is
        // left, as in "c 8".
        if (end - p != 2 || (hi | classOf(p[1])) >= 16) return bad(p);
        *o++ = static_cast<std::uint8_t>(hi * 16 + classOf(p[1]));
        p += 2;
    }
    // Cuts the upper bound to what was written: " 81 CF" made room for 3 bytes and keeps 2.
    out.bytes.resize(static_cast<std::size_t>(o - out.bytes.data()));
    return std::nullopt;
}

BusPlayer::BusPlayer(Controller& controller, bool explain) : m_controller(controller), m_explain(explain) {
    // The listener is set first because SetExplain stays off without one.
    m_controller.SetListener(this);
    m_controller.SetExplain(explain);
}

BusPlayer::~BusPlayer() {
    // With explaining on, the controller calls its listener without a null check, so explaining
    // goes off before the listener is cleared.
    m_controller.SetExplain(false);
    m_controller.SetListener(nullptr);
}

std::optional<std::string> BusPlayer::Play(std::string_view text, std::size_t lineNo, BusKind* kind) {
    // Stored before the controller is called, because Ignored runs inside that call and records
    // this number.
    m_lineNo = lineNo;
    if (auto error = ParseBusLine(text, m_controller.Chips(), m_line)) return error;
    if (kind != nullptr) *kind = m_line.kind;
    switch (m_line.kind) {
    case BusKind::Command: m_controller.Command(m_line.chip, m_line.bytes.data(), m_line.bytes.size()); break;
    case BusKind::Data: m_controller.Data(m_line.chip, m_line.bytes.data(), m_line.bytes.size()); break;
    case BusKind::Reset:
        m_controller.Reset();
        if (m_explain) Explained("reset  hardware reset pulse: registers to their reset state, RAM kept");
        break;
    case BusKind::Frame:
    case BusKind::Blank: break;
    }
    return std::nullopt;
}

void BusPlayer::Ignored(std::uint8_t byte, std::string_view why) {
    if (m_ignored++ == 0) {
        m_firstByte = byte;
        m_firstLine = m_lineNo;
        m_firstWhy = why;
    }
}

void BusPlayer::NotEmulated(std::string_view what) {
    // The controller can tell a feature again after another power-on; comparing the text keeps one
    // note of each.
    for (const std::string& n : m_notes)
        if (n == what) return;
    m_notes.emplace_back(what);
}

void BusPlayer::Explained(std::string_view line) {
    m_explained += line;
    m_explained += '\n';
}

std::string BusPlayer::TakeExplained() {
    std::string out;
    out.swap(m_explained);
    return out;
}

}  // namespace lcdsim::controllers
