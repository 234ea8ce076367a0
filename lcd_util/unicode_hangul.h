// Unicode Hangul straight to Johab codes, bypassing CP949 and KS X 1001.
//
// KS X 1001 has 2350 of the 11,172 modern syllables; the Johab code has a
// field for every initial, vowel and final, so every modern syllable (and
// every compatibility jamo) has a code the jamo bank can compose. The
// arithmetic of the Unicode syllable block,
//
//   code point = 0xAC00 + (initial * 21 + vowel) * 28 + final
//
// (initial 0-18, vowel 0-21 exclusive, final 0-27 with 0 for none), lists
// the jamo in the same order as the bank's indices, so only the gaps of the
// Johab fields need a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lcd_util/utf8.h"

namespace lcdsim {

inline constexpr char32_t kFirstModernSyllable = 0xAC00;
inline constexpr char32_t kLastModernSyllable = 0xD7A3;
inline constexpr int kModernSyllableCount = 11172;
static_assert(kLastModernSyllable - kFirstModernSyllable + 1 == kModernSyllableCount);

inline constexpr char32_t kFirstCompatJamoPoint = 0x3131;  // ㄱ
inline constexpr char32_t kLastCompatJamoPoint = 0x3163;   // ㅣ
inline constexpr char32_t kFirstCompatVowelPoint = 0x314F;  // ㅏ

constexpr bool IsModernSyllable(char32_t cp) { return cp >= kFirstModernSyllable && cp <= kLastModernSyllable; }
constexpr bool IsCompatJamoPoint(char32_t cp) { return cp >= kFirstCompatJamoPoint && cp <= kLastCompatJamoPoint; }

// The Johab code of a modern syllable or a compatibility jamo (a jamo alone
// fills the other two fields, as JamoToJohab does); nullopt for every other
// code point.
std::optional<std::uint16_t> UnicodeToJohab(char32_t cp);

}  // namespace lcdsim
