/*
 * Walks UTF-8 text one decoded character at a time and draws each through CellModel, so each
 * character reports its own changes. For an ASCII letter then a syllable from x = 0, the boxes
 * start at 0 and 8 and the walk stands at 24.
 */
#include "cells/unicode_text.h"

#include "lcd_util/fonts.h"
#include "lcd_util/johab.h"
#include "lcd_util/unicode_hangul.h"

namespace lcdsim {

void DrawUnicodeString(CellModel& lcd, std::int32_t left, std::int32_t y, std::string_view utf8) {
    for (std::int64_t x = left; !utf8.empty() && utf8.front() != '\0' && x < lcd.Cols();) {
        const Utf8Char c = DecodeUtf8(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(c.length));
        // Fits 32 bits: x starts at a 32-bit `left`, only grows, and is below Cols() here.
        const auto at = static_cast<std::int32_t>(x);
        if (c.valid && c.codePoint < 0x80) {
            lcd.DrawAsciiChar(at, y, static_cast<unsigned>(c.codePoint));
            x += kAsciiGlyphWidth;
            continue;
        }
        const auto johab = c.valid ? UnicodeToJohab(c.codePoint) : std::nullopt;
        lcd.DrawHangulChar(at, y, johab.value_or(kBlankJohab));
        x += kJamoGlyphWidth;
    }
}

}  // namespace lcdsim
