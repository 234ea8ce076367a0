#include "lcd_util/unicode_hangul.h"

#include <array>

#include "lcd_util/johab.h"

namespace lcdsim {

namespace {

constexpr int kVowelCount = 21;
constexpr int kFinalCount = 28;  // with "none" at 0

// Annex 3 field values. Initials run on without a gap from ㄱ = 2; vowels
// and finals skip the values the annex leaves unassigned.
constexpr int InitialFieldOf(int initial) { return initial + 2; }

constexpr std::array<std::uint8_t, kVowelCount> kVowelField = {
    3,  4,  5,  6,  7,                // ㅏ ㅐ ㅑ ㅒ ㅓ
    10, 11, 12, 13, 14, 15,           // ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ
    18, 19, 20, 21, 22, 23,           // ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ
    26, 27, 28, 29,                   // ㅠ ㅡ ㅢ ㅣ
};

// 0 is "no final" (the fill value); ㅁ = 17 and ㅂ = 19 straddle the gap.
constexpr int FinalFieldOf(int final) {
    if (final == 0) return kFinalFill;
    return final <= 16 ? final + 1 : final + 2;
}

// The 30 compatibility consonants in code point order, each with its place
// as an initial (-1 for the clusters that only end a syllable) and as a
// final (0 for ㄸ ㅃ ㅉ, which never do).
struct CompatConsonant {
    std::int8_t initial;
    std::int8_t final;
};
constexpr std::array<CompatConsonant, 30> kCompatConsonants = {{
    {0, 1},   {1, 2},   {-1, 3},  {2, 4},   {-1, 5},  {-1, 6},   // ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ
    {3, 7},   {4, 0},   {5, 8},   {-1, 9},  {-1, 10}, {-1, 11},  // ㄷ ㄸ ㄹ ㄺ ㄻ ㄼ
    {-1, 12}, {-1, 13}, {-1, 14}, {-1, 15}, {6, 16},  {7, 17},   // ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ
    {8, 0},   {-1, 18}, {9, 19},  {10, 20}, {11, 21}, {12, 22},  // ㅃ ㅄ ㅅ ㅆ ㅇ ㅈ
    {13, 0},  {14, 23}, {15, 24}, {16, 25}, {17, 26}, {18, 27},  // ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ
}};
static_assert(kFirstCompatVowelPoint - kFirstCompatJamoPoint == kCompatConsonants.size());
static_assert(kLastCompatJamoPoint - kFirstCompatVowelPoint + 1 == kVowelCount);

std::uint16_t SyllableToJohab(char32_t cp) {
    const int offset = static_cast<int>(cp - kFirstModernSyllable);
    const int initial = offset / (kVowelCount * kFinalCount);
    const int vowel = offset / kFinalCount % kVowelCount;
    const int final = offset % kFinalCount;
    return MakeJohab(InitialFieldOf(initial), kVowelField[static_cast<std::size_t>(vowel)], FinalFieldOf(final));
}

// Where a consonant can begin a syllable it stands alone in its initial
// form; the clusters take the final field.
std::uint16_t CompatJamoToJohab(char32_t cp) {
    if (cp >= kFirstCompatVowelPoint)
        return MakeJohab(kInitialFill, kVowelField[cp - kFirstCompatVowelPoint], kFinalFill);
    const CompatConsonant c = kCompatConsonants[cp - kFirstCompatJamoPoint];
    if (c.initial >= 0) return MakeJohab(InitialFieldOf(c.initial), kVowelFill, kFinalFill);
    return MakeJohab(kInitialFill, kVowelFill, FinalFieldOf(c.final));
}

}  // namespace

std::optional<std::uint16_t> UnicodeToJohab(char32_t cp) {
    if (IsModernSyllable(cp)) return SyllableToJohab(cp);
    if (IsCompatJamoPoint(cp)) return CompatJamoToJohab(cp);
    return std::nullopt;
}

}  // namespace lcdsim
