// The two bitmap fonts of the panel. Both tables are generated at build time
// by tools/fontgen from the text-art sources in lcd_util/font/.
//
// Glyph byte layout (both fonts):
//
//   | bytes                 | content                                   |
//   |-----------------------|-------------------------------------------|
//   | 0 .. W-1              | upper band: byte k is column k, rows 0-7  |
//   | W .. 2W-1             | lower band: byte W+k is column k, rows 8-15 |
//
// W is the glyph width (8 for ASCII, 16 for jamo). Bit n of a byte (bit 0
// the least significant) is row n of its band; a set bit is a lit cell.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lcdsim {

inline constexpr int kGlyphRows = 16;
inline constexpr int kBandRows = 8;

inline constexpr int kAsciiGlyphWidth = 8;
inline constexpr int kAsciiGlyphCount = 128;
inline constexpr int kAsciiGlyphBytes = 2 * kAsciiGlyphWidth;

inline constexpr int kJamoGlyphWidth = 16;
inline constexpr int kJamoGlyphBytes = 2 * kJamoGlyphWidth;
inline constexpr int kInitialSets = 8;
inline constexpr int kInitialsPerSet = 20;   // blank, then 19 initials
inline constexpr int kVowelSets = 4;
inline constexpr int kVowelsPerSet = 22;     // blank, then 21 vowels
inline constexpr int kFinalSets = 4;
inline constexpr int kFinalsPerSet = 28;     // blank, then 27 finals
inline constexpr int kFirstVowelGlyph = kInitialSets * kInitialsPerSet;
inline constexpr int kFirstFinalGlyph = kFirstVowelGlyph + kVowelSets * kVowelsPerSet;
inline constexpr int kJamoGlyphCount = kFirstFinalGlyph + kFinalSets * kFinalsPerSet;

static_assert(kFirstVowelGlyph == 160);
static_assert(kFirstFinalGlyph == 248);
static_assert(kJamoGlyphCount == 360);

extern const std::uint8_t g_asciiFont[kAsciiGlyphCount * kAsciiGlyphBytes];
extern const std::uint8_t g_hangulFont[kJamoGlyphCount * kJamoGlyphBytes];

}  // namespace lcdsim
