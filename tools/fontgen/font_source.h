// Reading the text-art font sources in lcd_util/font/ and converting between
// art rows and the packed band bytes of fonts.h.
//
// A source is a sequence of glyphs, each a header line `glyph N description`
// followed by exactly 16 art rows of '#' (lit) and '.' (dark). Outside a
// glyph's rows, blank lines and lines starting with '#' are skipped, except
// that a line made only of '#' and '.' with the width of an art row is taken
// as a stray art row and rejected: that is what a glyph with too many rows
// looks like, and silently skipping it would shift the art.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lcdsim::fontsrc {

enum class GlyphNumbering { Decimal, Hex };

// Which glyphs a source file must hold and how they are written.
struct SourceLayout {
    int firstGlyph;
    int glyphCount;
    int width;
    GlyphNumbering numbering;
};

const SourceLayout& AsciiLayout();
const SourceLayout& JamoInitialLayout();
const SourceLayout& JamoVowelLayout();
const SourceLayout& JamoFinalLayout();

struct GlyphArt {
    int number = 0;
    std::string description;
    std::vector<std::string> rows;  // kGlyphRows rows of layout.width cells
};

struct SourceError {
    int line = 0;  // 1-based; one past the last line for a premature end
    std::string expected;
};

struct ParsedSource {
    std::vector<GlyphArt> glyphs;  // complete only when error is empty
    std::optional<SourceError> error;
};

// Stops at the first fault; the glyphs read up to then are kept.
ParsedSource ParseFontSource(std::string_view text, const SourceLayout& layout);

// `FILE:LINE: expected ...`, the form compilers use, so editors can jump there.
std::string FormatSourceError(std::string_view file, const SourceError& error);

// Rows must all have the same width; any character other than '#' is dark.
std::vector<std::uint8_t> PackGlyph(const std::vector<std::string>& rows);

// How a glyph number is written in its source header, e.g. "0x41" or "161".
std::string FormatGlyphNumber(int number, GlyphNumbering numbering);

}  // namespace fontsrc
