// Choosing and merging the jamo glyphs of one Johab code.
//
// A Johab field is turned into the font's jamo index (0 = no such jamo):
// initial 1-19 ㄱ..ㅎ, vowel 1-21 ㅏ..ㅣ, final 1-27 ㄱ..ㅎ, in KS X 1001
// order. The vowel index then picks the initial and final sets, and the
// initial (ㄱ and ㅋ against all others) together with the presence of a
// final picks the vowel set. The glyph bank g_hangulFont (fonts.h) holds
// each set as its blank glyph followed by its jamo in index order.
#pragma once

#include <cstdint>

#include "lcd_util/fonts.h"

namespace lcdsim {

inline constexpr int kChoIndexCount = 24;     // initial fields 24-31 lie outside the code domain
inline constexpr int kJohabFieldValues = 32;  // every value of a 5-bit field
inline constexpr int kVowelIndexCount = kVowelsPerSet;

// Jamo indices the set choice singles out.
inline constexpr int kChoGiyeok = 1;   // ㄱ
inline constexpr int kChoKhieukh = 16;  // ㅋ

extern const std::uint8_t g_choIndex[kChoIndexCount];
extern const std::uint8_t g_jungIndex[kJohabFieldValues];
extern const std::uint8_t g_jongIndex[kJohabFieldValues];

// Indexed by the vowel index.
extern const std::uint8_t g_choSetPlain[kVowelIndexCount];  // initial set, no final
extern const std::uint8_t g_choSetFinal[kVowelIndexCount];  // initial set, with a final
extern const std::uint8_t g_jongSet[kVowelIndexCount];      // final set

inline constexpr int kNoGlyph = -1;

// Glyph numbers in g_hangulFont. The initial and vowel glyphs are always
// present, possibly as the blank glyph of their set; the final glyph is
// kNoGlyph when the syllable has no final.
struct JamoChoice {
    int initialGlyph;
    int vowelGlyph;
    int finalGlyph;
};

// Defined for every 16-bit value: bit 15 is ignored, unassigned field values
// select no jamo, and initial fields 24-31 are read as no initial.
JamoChoice ChooseJamoGlyphs(std::uint16_t johab);

// The 16x16 glyph of johab in the glyph format of fonts.h: the initial glyph,
// OR the vowel glyph, OR the final glyph when there is one.
void ComposeHangul(std::uint16_t johab, std::uint8_t out[kJamoGlyphBytes]);

}  // namespace lcdsim
