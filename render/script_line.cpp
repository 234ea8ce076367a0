/*
 * Cuts a script line into tokens in one left-to-right pass. TokenizeLine owns the cursor: it skips
 * blanks, stops at a comment, slices words out of the line and hands a quoted string to
 * StringReader, which moves that same cursor by reference while it decodes escapes and checks or
 * converts the text. The first error ends the pass, and its message points at a column. Word
 * tokens are views into the caller's line, so that text must outlive them.
 */
#include "lcd_util/hex.h"
#include "render/script_line.h"


#include "lcd_util/cp949.h"

namespace lcdsim::render {

namespace {

// Counted in input bytes, not output characters: forty control bytes print as 160 characters
// before the dots.
constexpr std::size_t kPrintableLimit = 40;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool EndsWord(char c) { return IsBlank(c) || c == '#' || c == '"'; }

// Offsets are zero-based bytes and columns start at 1, so offset 4 reads as column 5. A three-byte
// UTF-8 character takes up three columns.
std::string Column(std::size_t offset) { return " at column " + std::to_string(offset + 1); }

// Reads the string whose opening quote is at `pos`; on success `pos` is
// just past the closing quote.
class StringReader {
public:
    StringReader(std::string_view line, std::size_t& pos, TextPath path) : m_line(line), m_pos(pos), m_path(path) {}

    std::optional<std::string> Read(std::string& bytes) {
        const std::size_t open = m_pos++;
        m_runStart = m_pos;
        while (m_pos < m_line.size()) {
            const char c = m_line[m_pos];
            // An escaped quote does not get here, because ReadEscape has already moved past both
            // of its characters.
            if (c == '"') {
                if (auto error = FlushRun(bytes)) return error;
                ++m_pos;
                return std::nullopt;
            }
            if (c == '\\') {
                // The pending text goes out before the escape, which keeps the bytes in order. It
                // also keeps raw \xHH bytes out of the runs that are checked as UTF-8.
                if (auto error = FlushRun(bytes)) return error;
                if (auto error = ReadEscape(bytes)) return error;
                m_runStart = m_pos;
                continue;
            }
            ++m_pos;
        }
        return "expected a closing quote for the string opened" + Column(open);
    }

private:
    // The literal text since the last escape, on the chosen path.
    std::optional<std::string> FlushRun(std::string& bytes) {
        const std::string_view run = m_line.substr(m_runStart, m_pos - m_runStart);
        if (m_path == TextPath::Unicode) {
            if (const auto bad = FindMalformedUtf8(run)) return Malformed(run, *bad);
            bytes += run;
            return std::nullopt;
        }
        std::size_t bad = 0;
        const std::optional<std::string> converted = Utf8ToCp949Strict(run, &bad);
        if (!converted) return Malformed(run, bad);
        bytes += *converted;
        return std::nullopt;
    }

    // `bad` is an index into the run, so the run's start is added to find the place in the line:
    // byte 2 of a run starting at offset 5 is column 8.
    std::string Malformed(std::string_view run, std::size_t bad) const {
        return "expected UTF-8 text in the string, got the malformed byte " +
               HexCode(static_cast<unsigned char>(run[bad]), 2) +
               Column(m_runStart + bad);
    }

    std::optional<std::string> ReadEscape(std::string& bytes) {
        const std::size_t at = m_pos;
        // A backslash at the end of the line reads as '\0', which matches no escape and so ends in
        // the error below.
        const char next = at + 1 < m_line.size() ? m_line[at + 1] : '\0';
        if (next == '\\' || next == '"') {
            bytes += next;
            m_pos += 2;
            return std::nullopt;
        }
        if (next == 'x') {
            const int high = at + 2 < m_line.size() ? HexDigitValue(m_line[at + 2]) : -1;
            const int low = at + 3 < m_line.size() ? HexDigitValue(m_line[at + 3]) : -1;
            if (high < 0 || low < 0) return "expected two hex digits after \\x" + Column(at);
            bytes += static_cast<char>(high * 16 + low);
            m_pos += 4;
            return std::nullopt;
        }
        return "expected \\xHH, \\\\ or \\\" for the escape" + Column(at);
    }

    std::string_view m_line;
    // The caller's own cursor, which is how TokenizeLine resumes after the string.
    std::size_t& m_pos;
    TextPath m_path;
    std::size_t m_runStart = 0;
};

}  // namespace

LineTokens TokenizeLine(std::string_view line, TextPath path) {
    LineTokens result;
    // Room for a command's words at once, not grown one token at a time.
    result.tokens.reserve(8);
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char c = line[pos];
        if (IsBlank(c)) {
            ++pos;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token;
            token.isString = true;
            if ((result.error = StringReader(line, pos, path).Read(token.bytes))) return result;
            // `"a"b` is refused, not split in two: the cursor is at offset 3, and the error names
            // the closing quote at column 3.
            if (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '#') {
                result.error = "expected a blank after the closing quote" + Column(pos - 1);
                return result;
            }
            result.tokens.push_back(std::move(token));
        } else {
            // The first character is known not to end a word, so the loop below takes at least one
            // and the outer loop moves on.
            const std::size_t start = pos;
            while (pos < line.size() && !EndsWord(line[pos])) ++pos;
            if (pos < line.size() && line[pos] == '"') {
                result.error = "expected a blank before the opening quote" + Column(pos);
                return result;
            }
            Token token;
            token.word = line.substr(start, pos - start);
            result.tokens.push_back(std::move(token));
        }
    }
    return result;
}

std::string Printable(std::string_view text) {
    std::string out;
    const bool cut = text.size() > kPrintableLimit;
    for (const char c : text.substr(0, kPrintableLimit)) {
        // Where char is signed, bytes from 0x80 up would be negative; as unsigned they fall
        // outside the printable range by value.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
        } else {
            out += "\\x" + HexDigits(b, 2);
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace render
