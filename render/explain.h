// The composition view: for each character of a text, how the panel draws
// it. For Hangul that is the KS and Johab codes, the jamo indices, the sets
// the vowel and the final choose, and the glyphs ORed; for the rest, why it
// is an ASCII glyph or an empty box. It also tells which characters KS X
// 1001 lacks, the ones the dialog cannot compose.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcd_util/hangul.h"
#include "cells/cell_model.h"

namespace lcdsim::render {

enum class CharKind {
    Ascii,        // an 8x16 glyph of the ASCII table
    Hangul,       // a composed syllable or a lone jamo
    Box,          // any other character: an empty 16x16 block
    Malformed,    // bytes that are no character: an empty block
    Incomplete,   // a CP949 lead byte at the end: the walk stops, nothing drawn
};

// Where a two-byte code lies in CP949.
enum class CodeArea {
    None,          // ASCII, or no two-byte code
    KsX1001,       // lead and trail 0xA1-0xFE, the KS X 1001 block
    Extension,     // the CP949 extension (Unified Hangul Code)
    Unassigned,    // two bytes that CP949 gives no character
};

struct CharReport {
    std::string bytes;                   // as the text holds them, CP949 or UTF-8
    std::optional<char32_t> codePoint;   // when the character has one
    CharKind kind = CharKind::Box;
    CodeArea area = CodeArea::None;
    std::optional<std::uint16_t> code;   // the two-byte CP949 code, lead * 256 + trail
    std::uint16_t johab = 0;             // what DrawHangulChar is given (Hangul and boxes)
    JamoChoice glyphs{0, 0, kNoGlyph};   // Hangul and boxes

    // The 2350 syllables and 51 jamo that the dialog composes.
    bool InKsHangul() const;
};

// A CP949 text as DrawString walks it, up to its first zero byte: each
// character's report handed to `visit` as it is found.
void WalkCp949(std::string_view cp949, const std::function<void(const CharReport&)>& visit);
// A UTF-8 text as the --unicode path walks it, up to its first zero byte.
void WalkUnicode(std::string_view utf8, const std::function<void(const CharReport&)>& visit);

// One line per character, without its line break:
//   "가"  U+AC00  bytes B0 A1  KS B0A1  Johab 8861  initial ㄱ 1 set 0 ...
std::string FormatReport(const CharReport& report);

}  // namespace render
