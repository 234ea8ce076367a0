/*
 * Parses a text-art font source into numbered glyphs and, separately, packs a glyph's art rows
 * into band bytes. The text is split into lines that a single forward pass consumes, guided by a
 * layout that fixes the glyph numbers, the row width and the number notation. One cursor gives
 * both the reading position and the line number in an error. Each reading step returns an optional
 * error, and the first one ends the run.
 */
#include "lcd_util/hex.h"
#include "tools/fontgen/font_source.h"

#include <algorithm>
#include <charconv>

#include "lcd_util/blanks.h"
#include "lcd_util/fonts.h"

namespace lcdsim::fontsrc {

// The layouts are function-local statics because parsers and callers keep references to them,
// which therefore stay valid until the program ends.
const SourceLayout& AsciiLayout() {
    static const SourceLayout layout{0, kAsciiGlyphCount, kAsciiGlyphWidth, GlyphNumbering::Hex};
    return layout;
}

// The three jamo layouts divide one bank: each starts at the number where the one before it stops.
// Their glyphs must be joined in the order initial, vowel, final to give an unbroken sequence.
const SourceLayout& JamoInitialLayout() {
    static const SourceLayout layout{0, kFirstVowelGlyph, kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

const SourceLayout& JamoVowelLayout() {
    static const SourceLayout layout{kFirstVowelGlyph, kFirstFinalGlyph - kFirstVowelGlyph,
                                     kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

const SourceLayout& JamoFinalLayout() {
    static const SourceLayout layout{kFirstFinalGlyph, kJamoGlyphCount - kFirstFinalGlyph,
                                     kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

std::string FormatGlyphNumber(int number, GlyphNumbering numbering) {
    if (numbering == GlyphNumbering::Decimal) {
        return std::to_string(number);
    }
    return HexCode(static_cast<unsigned>(number), 2);
}

std::string FormatSourceError(std::string_view file, const SourceError& error) {
    return std::string(file) + ":" + std::to_string(error.line) + ": " + error.expected;
}

namespace {

constexpr char kLit = '#';
constexpr char kDark = '.';
constexpr std::string_view kHeaderKeyword = "glyph";

// The lines are views into text, which must outlive them. A final newline adds no extra line,
// while empty lines in between are kept, so index + 1 is the line number an editor shows.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Removes the carriage return of a CRLF ending, which would otherwise count as one more
        // cell in an art row.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsArtCell(char c) { return c == kLit || c == kDark; }

// The keyword must stand alone: `glyph` and `glyph 5` match, `glyphs` does not. A bare `glyph`
// counts as a header so that ParseNumber can report the missing number.
bool LooksLikeHeader(std::string_view line) {
    line = TrimBlanks(line);
    return line.starts_with(kHeaderKeyword) &&
           (line.size() == kHeaderKeyword.size() || IsBlank(line[kHeaderKeyword.size()]));
}

class SourceParser {
public:
    SourceParser(std::string_view text, const SourceLayout& layout)
        : m_lines(SplitLines(text)), m_layout(layout) {}

    // The error test in the loop condition stops at the first fault, and a glyph is stored only
    // once all its rows are read. The check for leftover lines makes sense only after every glyph
    // was found.
    ParsedSource Run() {
        ParsedSource result;
        const int end = m_layout.firstGlyph + m_layout.glyphCount;
        for (int number = m_layout.firstGlyph; number < end && !result.error; ++number) {
            GlyphArt glyph;
            result.error = ReadGlyph(number, glyph);
            if (!result.error) result.glyphs.push_back(std::move(glyph));
        }
        if (!result.error) result.error = ExpectEndOfFile();
        return result;
    }

private:
    std::vector<std::string_view> m_lines;
    const SourceLayout& m_layout;
    // Index of the first line not yet accepted. It moves only after a line passes its checks, so a
    // fault always names the offending line.
    std::size_t m_next = 0;

    int LineNumber() const { return static_cast<int>(m_next) + 1; }
    bool AtEnd() const { return m_next >= m_lines.size(); }
    std::string Name(int number) const { return FormatGlyphNumber(number, m_layout.numbering); }

    SourceError Fault(std::string expected) const { return {LineNumber(), std::move(expected)}; }

    // Only the exact width makes a row of art. With a width of 8, eight '#' are art but seven or
    // nine are an ordinary comment.
    bool IsStrayArtRow(std::string_view line) const {
        return static_cast<int>(line.size()) == m_layout.width &&
               std::all_of(line.begin(), line.end(), IsArtCell);
    }

    bool IsSkippable(std::string_view line) const {
        if (TrimBlanks(line).empty()) return true;
        // The blank test above guarantees a character for front(). The '#' must be in the first
        // column; an indented one is not skipped.
        return line.front() == '#' && !IsStrayArtRow(line);
    }

    void SkipCommentsAndBlanks() {
        while (!AtEnd() && IsSkippable(m_lines[m_next])) ++m_next;
    }

    // Comments and blank lines are skipped only before the header. Between art rows they would
    // hide a missing row, so ReadRow rejects them.
    std::optional<SourceError> ReadGlyph(int number, GlyphArt& glyph) {
        SkipCommentsAndBlanks();
        if (auto error = ReadHeader(number, glyph)) return error;
        for (int row = 0; row < kGlyphRows; ++row) {
            if (auto error = ReadRow(number, row, glyph)) return error;
        }
        return std::nullopt;
    }

    std::optional<SourceError> ReadHeader(int number, GlyphArt& glyph) {
        const std::string wanted = "the header line `glyph " + Name(number) + " description`";
        if (AtEnd()) return Fault("expected " + wanted + ", found the end of the file");
        const std::string_view line = TrimBlanks(m_lines[m_next]);
        // Tested before the general header check to give the more useful message, since a surplus
        // row of the previous glyph ends up here.
        if (IsStrayArtRow(line)) {
            return Fault("expected " + wanted + ", found a line of art: a row past the " +
                         std::to_string(kGlyphRows) + " of the glyph before, or a comment that reads as one");
        }
        if (!LooksLikeHeader(line)) return Fault("expected " + wanted);

        std::string_view rest = TrimBlanks(line.substr(kHeaderKeyword.size()));
        // Without a blank after the number, find_if returns the end, so the token is the whole
        // rest and the description stays empty.
        const auto numberEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), IsBlank) - rest.begin());
        const std::string_view token = rest.substr(0, numberEnd);
        int found = 0;
        if (auto error = ParseNumber(token, found)) return error;
        // The number is redundant with the position in the file, and that exposes a missing,
        // repeated or swapped glyph at the place where it happens.
        if (found != number) {
            return Fault("expected glyph " + Name(number) +
                         " (glyphs ascend by one, none missing), found " + std::string(token));
        }
        glyph.number = number;
        glyph.description = std::string(TrimBlanks(rest.substr(numberEnd)));
        ++m_next;
        return std::nullopt;
    }

    std::optional<SourceError> ParseNumber(std::string_view token, int& number) const {
        const bool hex = m_layout.numbering == GlyphNumbering::Hex;
        if (token.empty()) return Fault("expected a glyph number after `glyph`");
        std::string_view digits = token;
        if (hex) {
            // Exactly two digits after a lowercase 0x: `0x41` passes, while `41`, `0x041` and
            // `0X41` do not.
            if (token.size() != 4 || !token.starts_with("0x")) {
                return Fault("expected a glyph number written 0xNN, found `" + std::string(token) + "`");
            }
            digits.remove_prefix(2);
        }
        const auto [end, status] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, hex ? 16 : 10);
        // from_chars stops quietly at the first character that does not fit, so `12a` would read
        // as 12 without this check.
        const bool whole = end == digits.data() + digits.size() && !digits.empty();
        if (status == std::errc::invalid_argument || !whole) {
            return Fault(std::string("expected a glyph number written ") + (hex ? "0xNN" : "in decimal") +
                         ", found `" + std::string(token) + "`");
        }
        const int last = m_layout.firstGlyph + m_layout.glyphCount - 1;
        // The status must be tested as well as the value. On overflow from_chars leaves number
        // untouched at the caller's 0, which would pass as a valid number in a layout starting at
        // 0. A negative number parses and fails the range here.
        if (status == std::errc::result_out_of_range || number < m_layout.firstGlyph || number > last) {
            return Fault("expected a glyph number from " + Name(m_layout.firstGlyph) + " to " + Name(last) +
                         ", found " + std::string(token));
        }
        return std::nullopt;
    }

    std::optional<SourceError> ReadRow(int number, int row, GlyphArt& glyph) {
        const std::string wanted = "expected art row " + std::to_string(row + 1) + " of " +
                                   std::to_string(kGlyphRows) + " of glyph " + Name(number);
        if (AtEnd()) return Fault(wanted + ", found the end of the file");
        const std::string_view line = m_lines[m_next];
        // A header or an empty line means that the glyph has too few rows. Checking for both
        // before the width keeps that from being reported as a wrong cell count.
        if (LooksLikeHeader(line)) return Fault(wanted + ", found a header line");
        if (TrimBlanks(line).empty()) return Fault(wanted + ", found an empty line");
        // The line is not trimmed, so a trailing blank counts as a character and fails here.
        if (static_cast<int>(line.size()) != m_layout.width) {
            return Fault(wanted + ": " + std::to_string(m_layout.width) + " cells, found " +
                         std::to_string(line.size()) + " characters");
        }
        const auto bad = std::find_if_not(line.begin(), line.end(), IsArtCell);
        if (bad != line.end()) {
            return Fault(wanted + ": only '#' and '.', found '" + std::string(1, *bad) + "' in column " +
                         std::to_string(bad - line.begin()));
        }
        // Copies the view into a string, so the glyph does not depend on the source text.
        glyph.rows.emplace_back(line);
        ++m_next;
        return std::nullopt;
    }

    // Catches surplus rows of the last glyph as well as glyphs beyond the layout's count.
    std::optional<SourceError> ExpectEndOfFile() {
        SkipCommentsAndBlanks();
        if (AtEnd()) return std::nullopt;
        const int last = m_layout.firstGlyph + m_layout.glyphCount - 1;
        return Fault("expected the end of the file after the last glyph (" + Name(last) + ")");
    }
};

}  // namespace

ParsedSource ParseFontSource(std::string_view text, const SourceLayout& layout) {
    return SourceParser(text, layout).Run();
}

// Stores the upper band's bytes first, one per column, then the lower band's; the top row of a
// band is bit 0. With 8 rows to a band and a width of 8, a lit cell at row 10, column 3 sets bit 2
// of byte 11. There is room for two bands, so more rows would write past the end. No rows give no
// bytes.
std::vector<std::uint8_t> PackGlyph(const std::vector<std::string>& rows) {
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    std::vector<std::uint8_t> bytes(2 * width, 0);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t band = row / kBandRows;
        for (std::size_t col = 0; col < width; ++col) {
            if (rows[row][col] == kLit) bytes[band * width + col] |= static_cast<std::uint8_t>(1u << (row % kBandRows));
        }
    }
    return bytes;
}

}  // namespace fontsrc
