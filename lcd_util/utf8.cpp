/*
 * Converts between code points and UTF-8 bytes, one character per call, with no state kept between
 * calls. Decoding first classifies the lead byte, which fixes the sequence length and the second
 * byte's range, then folds in continuation bytes until one does not fit or the text ends.
 */
#include "lcd_util/utf8.h"

namespace lcdsim {

namespace {

bool InRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

struct LeadInfo {
    int length;          // 0: the byte starts no sequence
    unsigned char lo, hi;  // range of the second byte
    char32_t bits;       // the payload bits of the lead byte
};

// Overlong three- and four-byte forms, surrogates and values past U+10FFFF show in the second
// byte, so its range rules them out: after E0 it starts at A0, as E0 A0 80 is U+0800. Continuation
// bytes, C0, C1 and F5 up get length 0.
LeadInfo ReadLead(unsigned char b) {
    if (b < 0x80) return {1, 0, 0, b};
    if (InRange(b, 0xC2, 0xDF)) return {2, 0x80, 0xBF, char32_t{b} & 0x1Fu};
    if (b == 0xE0) return {3, 0xA0, 0xBF, 0};                      // no overlong forms
    if (b == 0xED) return {3, 0x80, 0x9F, 0x0D};                   // no surrogates
    if (InRange(b, 0xE1, 0xEF)) return {3, 0x80, 0xBF, char32_t{b} & 0x0Fu};
    if (b == 0xF0) return {4, 0x90, 0xBF, 0};                      // no overlong forms
    if (b == 0xF4) return {4, 0x80, 0x8F, 4};                      // nothing past U+10FFFF
    if (InRange(b, 0xF1, 0xF3)) return {4, 0x80, 0xBF, char32_t{b} & 0x07u};
    return {0, 0, 0, 0};
}

}  // namespace

std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

Utf8Char DecodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const LeadInfo info = ReadLead(lead);
    if (info.length == 0) return {0, 1, false};
    char32_t cp = info.bits;
    int i = 1;
    // Each accepted byte shifts in six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    for (; i < info.length && static_cast<std::size_t>(i) < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        const bool fits = i == 1 ? InRange(b, info.lo, info.hi) : InRange(b, 0x80, 0xBF);
        if (!fits) break;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The refused byte is not counted, so a walk resumes on it: E2 82 41 gives length 2, then 41
    // decodes alone.
    if (i < info.length) return {0, i, false};
    return {cp, i, true};
}

}  // namespace lcdsim
