#include "tools/fontgen/font_source.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "lcd_util/fonts.h"

namespace fontsrc {

const SourceLayout& asciiLayout() {
    static const SourceLayout layout{0, kAsciiGlyphCount, kAsciiGlyphWidth, GlyphNumbering::Hex};
    return layout;
}

const SourceLayout& jamoInitialLayout() {
    static const SourceLayout layout{0, kFirstVowelGlyph, kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

const SourceLayout& jamoVowelLayout() {
    static const SourceLayout layout{kFirstVowelGlyph, kFirstFinalGlyph - kFirstVowelGlyph,
                                     kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

const SourceLayout& jamoFinalLayout() {
    static const SourceLayout layout{kFirstFinalGlyph, kJamoGlyphCount - kFirstFinalGlyph,
                                     kJamoGlyphWidth, GlyphNumbering::Decimal};
    return layout;
}

std::string formatGlyphNumber(int number, GlyphNumbering numbering) {
    if (numbering == GlyphNumbering::Decimal) {
        return std::to_string(number);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(number));
    return text;
}

std::string formatSourceError(std::string_view file, const SourceError& error) {
    return std::string(file) + ":" + std::to_string(error.line) + ": " + error.expected;
}

namespace {

constexpr char kLit = '#';
constexpr char kDark = '.';
constexpr std::string_view kHeaderKeyword = "glyph";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isArtCell(char c) { return c == kLit || c == kDark; }

bool looksLikeHeader(std::string_view line) {
    line = trim(line);
    return line.starts_with(kHeaderKeyword) &&
           (line.size() == kHeaderKeyword.size() || isBlank(line[kHeaderKeyword.size()]));
}

class SourceParser {
public:
    SourceParser(std::string_view text, const SourceLayout& layout)
        : lines_(splitLines(text)), layout_(layout) {}

    ParsedSource run() {
        ParsedSource result;
        const int end = layout_.firstGlyph + layout_.glyphCount;
        for (int number = layout_.firstGlyph; number < end && !result.error; ++number) {
            GlyphArt glyph;
            result.error = readGlyph(number, glyph);
            if (!result.error) result.glyphs.push_back(std::move(glyph));
        }
        if (!result.error) result.error = expectEndOfFile();
        return result;
    }

private:
    std::vector<std::string_view> lines_;
    const SourceLayout& layout_;
    std::size_t next_ = 0;

    int lineNumber() const { return static_cast<int>(next_) + 1; }
    bool atEnd() const { return next_ >= lines_.size(); }
    std::string name(int number) const { return formatGlyphNumber(number, layout_.numbering); }

    SourceError fault(std::string expected) const { return {lineNumber(), std::move(expected)}; }

    bool isStrayArtRow(std::string_view line) const {
        return static_cast<int>(line.size()) == layout_.width &&
               std::all_of(line.begin(), line.end(), isArtCell);
    }

    bool isSkippable(std::string_view line) const {
        if (trim(line).empty()) return true;
        return line.front() == '#' && !isStrayArtRow(line);
    }

    void skipCommentsAndBlanks() {
        while (!atEnd() && isSkippable(lines_[next_])) ++next_;
    }

    std::optional<SourceError> readGlyph(int number, GlyphArt& glyph) {
        skipCommentsAndBlanks();
        if (auto error = readHeader(number, glyph)) return error;
        for (int row = 0; row < kGlyphRows; ++row) {
            if (auto error = readRow(number, row, glyph)) return error;
        }
        return std::nullopt;
    }

    std::optional<SourceError> readHeader(int number, GlyphArt& glyph) {
        const std::string wanted = "the header line `glyph " + name(number) + " description`";
        if (atEnd()) return fault("expected " + wanted + ", found the end of the file");
        const std::string_view line = trim(lines_[next_]);
        if (isStrayArtRow(line)) {
            return fault("expected " + wanted + ", found a line of art: a row past the " +
                         std::to_string(kGlyphRows) + " of the glyph before, or a comment that reads as one");
        }
        if (!looksLikeHeader(line)) return fault("expected " + wanted);

        std::string_view rest = trim(line.substr(kHeaderKeyword.size()));
        const auto numberEnd = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isBlank) - rest.begin());
        const std::string_view token = rest.substr(0, numberEnd);
        int found = 0;
        if (auto error = parseNumber(token, found)) return error;
        if (found != number) {
            return fault("expected glyph " + name(number) +
                         " (glyphs ascend by one, none missing), found " + std::string(token));
        }
        glyph.number = number;
        glyph.description = std::string(trim(rest.substr(numberEnd)));
        ++next_;
        return std::nullopt;
    }

    std::optional<SourceError> parseNumber(std::string_view token, int& number) const {
        const bool hex = layout_.numbering == GlyphNumbering::Hex;
        if (token.empty()) return fault("expected a glyph number after `glyph`");
        std::string_view digits = token;
        if (hex) {
            if (token.size() != 4 || !token.starts_with("0x")) {
                return fault("expected a glyph number written 0xNN, found `" + std::string(token) + "`");
            }
            digits.remove_prefix(2);
        }
        const auto [end, status] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number, hex ? 16 : 10);
        const bool whole = end == digits.data() + digits.size() && !digits.empty();
        if (status == std::errc::invalid_argument || !whole) {
            return fault(std::string("expected a glyph number written ") + (hex ? "0xNN" : "in decimal") +
                         ", found `" + std::string(token) + "`");
        }
        const int last = layout_.firstGlyph + layout_.glyphCount - 1;
        if (status == std::errc::result_out_of_range || number < layout_.firstGlyph || number > last) {
            return fault("expected a glyph number from " + name(layout_.firstGlyph) + " to " + name(last) +
                         ", found " + std::string(token));
        }
        return std::nullopt;
    }

    std::optional<SourceError> readRow(int number, int row, GlyphArt& glyph) {
        const std::string wanted = "expected art row " + std::to_string(row + 1) + " of " +
                                   std::to_string(kGlyphRows) + " of glyph " + name(number);
        if (atEnd()) return fault(wanted + ", found the end of the file");
        const std::string_view line = lines_[next_];
        if (looksLikeHeader(line)) return fault(wanted + ", found a header line");
        if (trim(line).empty()) return fault(wanted + ", found an empty line");
        if (static_cast<int>(line.size()) != layout_.width) {
            return fault(wanted + ": " + std::to_string(layout_.width) + " cells, found " +
                         std::to_string(line.size()) + " characters");
        }
        const auto bad = std::find_if_not(line.begin(), line.end(), isArtCell);
        if (bad != line.end()) {
            return fault(wanted + ": only '#' and '.', found '" + std::string(1, *bad) + "' in column " +
                         std::to_string(bad - line.begin()));
        }
        glyph.rows.emplace_back(line);
        ++next_;
        return std::nullopt;
    }

    std::optional<SourceError> expectEndOfFile() {
        skipCommentsAndBlanks();
        if (atEnd()) return std::nullopt;
        const int last = layout_.firstGlyph + layout_.glyphCount - 1;
        return fault("expected the end of the file after the last glyph (" + name(last) + ")");
    }
};

}  // namespace

ParsedSource parseFontSource(std::string_view text, const SourceLayout& layout) {
    return SourceParser(text, layout).run();
}

std::vector<std::uint8_t> packGlyph(const std::vector<std::string>& rows) {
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

std::vector<std::string> unpackGlyph(std::span<const std::uint8_t> bytes, int width) {
    const auto columns = static_cast<std::size_t>(width);
    std::vector<std::string> rows(kGlyphRows, std::string(columns, kDark));
    for (std::size_t row = 0; row < kGlyphRows; ++row) {
        const std::size_t band = row / kBandRows;
        for (std::size_t col = 0; col < columns; ++col) {
            if (((bytes[band * columns + col] >> (row % kBandRows)) & 1) != 0) rows[row][col] = kLit;
        }
    }
    return rows;
}

}  // namespace fontsrc
