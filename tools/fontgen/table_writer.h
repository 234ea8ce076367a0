// Rendering parsed glyphs as the C++ definition of a font table.
#pragma once

#include <string>
#include <vector>

#include "tools/fontgen/font_source.h"

namespace lcdsim::fontsrc {

struct TableDefinition {
    std::string declarator;            // e.g. "g_asciiFont[kAsciiGlyphCount * kAsciiGlyphBytes]"
    std::vector<std::string> sources;  // shown in the do-not-edit header
    GlyphNumbering numbering;
};

// One line of bytes per glyph, each followed by a comment with the glyph's
// number and description, so a diff of the table points at the glyph.
std::string RenderFontTable(const TableDefinition& table, const std::vector<GlyphArt>& glyphs);

}  // namespace fontsrc
