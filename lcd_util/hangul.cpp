#include "lcd_util/hangul.h"

#include <algorithm>
#include <cstring>

#include "lcd_util/johab.h"

// Field value -> jamo index; KS X 1001 annex 3 leaves the zeros unassigned.
namespace lcdsim {

constexpr std::uint8_t g_choIndex[kChoIndexCount] = {
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0,
};
constexpr std::uint8_t g_jungIndex[kJohabFieldValues] = {
    0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 0, 0,
};
constexpr std::uint8_t g_jongIndex[kJohabFieldValues] = {
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 0,
};

// Vowel index -> set. Vowel order: none ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ.
constexpr std::uint8_t g_choSetPlain[kVowelIndexCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0};
constexpr std::uint8_t g_choSetFinal[kVowelIndexCount] = {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5};
constexpr std::uint8_t g_jongSet[kVowelIndexCount] = {0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1};

namespace {

template <std::size_t N>
constexpr bool AllBelow(const std::uint8_t (&table)[N], int bound) {
    return std::all_of(table, table + N, [bound](std::uint8_t value) { return value < bound; });
}

// Every glyph number computed below then lies inside its part of the bank.
static_assert(AllBelow(g_choIndex, kInitialsPerSet));
static_assert(AllBelow(g_jungIndex, kVowelsPerSet));
static_assert(AllBelow(g_jongIndex, kFinalsPerSet));
static_assert(AllBelow(g_choSetPlain, kInitialSets) && AllBelow(g_choSetFinal, kInitialSets));
static_assert(AllBelow(g_jongSet, kFinalSets));
static_assert(kVowelSets == 4);  // plain and with-final, each for ㄱ/ㅋ and the rest

int ChoIndexOf(int initialField) { return initialField < kChoIndexCount ? g_choIndex[initialField] : 0; }

int VowelSetOf(int cho, bool hasFinal) {
    const bool tallInitial = cho == kChoGiyeok || cho == kChoKhieukh;
    return (hasFinal ? 2 : 0) + (tallInitial ? 0 : 1);
}

const std::uint8_t* Glyph(int number) { return g_hangulFont + number * kJamoGlyphBytes; }

void OrGlyph(int number, std::uint8_t out[kJamoGlyphBytes]) {
    const std::uint8_t* glyph = Glyph(number);
    for (int i = 0; i < kJamoGlyphBytes; ++i) out[i] |= glyph[i];
}

}  // namespace

JamoChoice ChooseJamoGlyphs(std::uint16_t johab) {
    const int cho = ChoIndexOf(InitialField(johab));
    const int jung = g_jungIndex[VowelField(johab)];
    const int jong = g_jongIndex[FinalField(johab)];
    const bool hasFinal = jong != 0;
    const int initialSet = hasFinal ? g_choSetFinal[jung] : g_choSetPlain[jung];
    const int vowelSet = VowelSetOf(cho, hasFinal);
    return {
        initialSet * kInitialsPerSet + cho,
        kFirstVowelGlyph + vowelSet * kVowelsPerSet + jung,
        hasFinal ? kFirstFinalGlyph + g_jongSet[jung] * kFinalsPerSet + jong : kNoGlyph,
    };
}

void ComposeHangul(std::uint16_t johab, std::uint8_t out[kJamoGlyphBytes]) {
    const JamoChoice choice = ChooseJamoGlyphs(johab);
    std::memcpy(out, Glyph(choice.initialGlyph), kJamoGlyphBytes);
    OrGlyph(choice.vowelGlyph, out);
    if (choice.finalGlyph != kNoGlyph) OrGlyph(choice.finalGlyph, out);
}

}  // namespace lcdsim
