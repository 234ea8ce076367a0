// Text plotting: ASCII glyphs, composed Hangul blocks, and the string walk.
// Every glyph writes its whole box, lit and dark cells alike, through
// SetDot and ClearDot, so a glyph replaces what the box held and only the
// cells that change ask for a repaint.
#include "lcd_util/fonts.h"
#include "lcd_util/hangul.h"
#include "lcd_util/johab.h"
#include "lcd_wnd/lcd_wnd.h"

namespace {
constexpr std::int32_t kAsciiAdvance = kAsciiGlyphWidth;
constexpr std::int32_t kHangulAdvance = kJamoGlyphWidth;
}  // namespace

// One band of eight rows, `width` columns, one byte per column. Cell
// coordinates are formed in 64 bits; those outside the matrix are dropped
// here, as the dot operations would drop them.
void LcdWnd::PlotGlyphBand(std::int64_t x, std::int64_t y, const std::uint8_t* bytes, int width) {
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < kBandRows; ++r) {
            const std::int64_t cx = x + c, cy = y + r;
            if (cx < 0 || cy < 0 || cx >= m_cols || cy >= m_rows) continue;
            if (bytes[c] & (1u << r))
                SetDot(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
            else
                ClearDot(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
        }
}

void LcdWnd::DrawHangulChar(std::int32_t x, std::int32_t y, std::uint16_t code) {
    std::uint8_t glyph[kJamoGlyphBytes];
    ComposeHangul(code, glyph);
    PlotGlyphBand(x, y, glyph, kJamoGlyphWidth);
    PlotGlyphBand(x, std::int64_t{y} + kBandRows, glyph + kJamoGlyphWidth, kJamoGlyphWidth);
}

// Codes of 128 and above lie outside the table and draw nothing.
void LcdWnd::DrawAsciiChar(std::int32_t x, std::int32_t y, unsigned code) {
    const unsigned g = code & 0xFF;
    if (g >= kAsciiGlyphCount) return;
    const std::uint8_t* glyph = g_asciiFont + g * kAsciiGlyphBytes;
    PlotGlyphBand(x, y, glyph, kAsciiGlyphWidth);
    PlotGlyphBand(x, std::int64_t{y} + kBandRows, glyph + kAsciiGlyphWidth, kAsciiGlyphWidth);
}

// A lead byte right before the terminator ends the walk and draws nothing:
// the character is incomplete, and the terminator is never stepped over.
// The walk also ends once it has passed the right edge of the matrix, as
// nothing further along the line can be seen (and x cannot overflow).
void LcdWnd::DrawString(std::int32_t left, std::int32_t y, const char* text) {
    if (text == nullptr) return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (std::int64_t x = left; *p != 0 && x < m_cols;) {
        if ((*p & 0x80) == 0) {
            DrawAsciiChar(static_cast<std::int32_t>(x), y, *p);
            x += kAsciiAdvance;
            ++p;
            continue;
        }
        if (p[1] == 0) return;
        unsigned char out[2] = {0, 0};
        KsToJohab(out, p);
        DrawHangulChar(static_cast<std::int32_t>(x), y, static_cast<std::uint16_t>(out[0] << 8 | out[1]));
        x += kHangulAdvance;
        p += 2;
    }
}
