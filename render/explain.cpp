/*
 * Tells how each character of a text is drawn, as a CharReport and as a printed line. The two
 * walks cut the text into characters, and the report builders fill in codes, area and kind. Both
 * paths meet at the Johab code, from which SetDrawnAs chooses the glyphs, with kBlankJohab
 * standing for an empty box. FormatReport works from the finished report alone.
 */
#include "lcd_util/hex.h"
#include "render/explain.h"

#include <array>

#include "lcd_util/cp949.h"
#include "lcd_util/fonts.h"
#include "lcd_util/johab.h"
#include "lcd_util/unicode_hangul.h"

namespace lcdsim::render {

namespace {

// Jamo by the bank's index (0 is "none").
constexpr std::array<std::string_view, kInitialsPerSet> kInitialNames = {
    "", "ㄱ", "ㄲ", "ㄴ", "ㄷ", "ㄸ", "ㄹ", "ㅁ", "ㅂ", "ㅃ", "ㅅ", "ㅆ", "ㅇ", "ㅈ", "ㅉ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"};
// The position is the index that Composition recovers from a glyph number, so inserting or
// dropping an entry renames all that follow. A table left short would still compile, with empty
// names at its end.
constexpr std::array<std::string_view, kVowelsPerSet> kVowelNames = {
    "", "ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ", "ㅖ", "ㅗ", "ㅘ", "ㅙ",
    "ㅚ", "ㅛ", "ㅜ", "ㅝ", "ㅞ", "ㅟ", "ㅠ", "ㅡ", "ㅢ", "ㅣ"};
constexpr std::array<std::string_view, kFinalsPerSet> kFinalNames = {
    "", "ㄱ", "ㄲ", "ㄳ", "ㄴ", "ㄵ", "ㄶ", "ㄷ", "ㄹ", "ㄺ", "ㄻ", "ㄼ", "ㄽ", "ㄾ", "ㄿ",
    "ㅀ", "ㅁ", "ㅂ", "ㅄ", "ㅅ", "ㅆ", "ㅇ", "ㅈ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ"};

constexpr char32_t kIdeographicSpace = 0x3000;  // KS 0xA1A1, also what unmappable text becomes
constexpr char32_t kReplacement = 0xFFFD;

std::string Hex(unsigned value, int digits) { return HexDigits(value, digits); }

// The one character `utf8` holds, if it holds exactly one (U+FFFD, the mark
// of a failed conversion, does not count).
std::optional<char32_t> SingleCharacter(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const Utf8Char c = DecodeUtf8(utf8);
    // A length below the whole size means more text follows the first character, so a conversion
    // that yields two characters counts as none.
    if (!c.valid || static_cast<std::size_t>(c.length) != utf8.size() || c.codePoint == kReplacement)
        return std::nullopt;
    return c.codePoint;
}

// The byte ranges cannot tell whether a code has a character, so `assigned` is decided first. Then
// 0xB0A1 is KsX1001, as both bytes are in range, and 0x8141 is Extension because its lead is below
// 0xA1.
CodeArea AreaOf(std::uint16_t code, bool assigned) {
    if (!assigned) return CodeArea::Unassigned;
    const unsigned lead = code >> 8, trail = code & 0xFF;
    const auto inKsRange = [](unsigned b) { return b >= 0xA1 && b <= 0xFE; };
    return inKsRange(lead) && inKsRange(trail) ? CodeArea::KsX1001 : CodeArea::Extension;
}

// Sets the code, the glyphs and the kind together so that they agree. The kind is only a first
// answer, Box or Hangul, which UnicodeReport may replace afterwards.
void SetDrawnAs(CharReport& r, std::uint16_t johab) {
    r.johab = johab;
    r.glyphs = ChooseJamoGlyphs(johab);
    r.kind = johab == kBlankJohab ? CharKind::Box : CharKind::Hangul;
}

// Callers pass values below 0x80, so the cast to one byte loses nothing. Code and area keep their
// defaults.
CharReport AsciiReport(char32_t c) {
    CharReport r;
    r.bytes = std::string(1, static_cast<char>(c));
    r.codePoint = c;
    r.kind = CharKind::Ascii;
    return r;
}

// `pair` must hold two bytes, since p[1] is read without a check; WalkCp949 sees to that.
CharReport Cp949PairReport(std::string_view pair) {
    CharReport r;
    r.bytes = std::string(pair);
    const auto* p = reinterpret_cast<const unsigned char*>(pair.data());
    const std::uint16_t code = KsCode(p[0], p[1]);
    r.code = code;
    r.codePoint = SingleCharacter(Cp949ToUtf8(pair));
    // A pair that converts to no single character has no code point, and that is what marks it
    // Unassigned.
    r.area = AreaOf(code, r.codePoint.has_value());
    unsigned char johab[2] = {0, 0};
    KsToJohab(johab, p);
    // The lead byte goes high: bytes 88 and 61 make 0x8861.
    SetDrawnAs(r, static_cast<std::uint16_t>(johab[0] << 8 | johab[1]));
    return r;
}

// The CP949 code of a character, when it has a two-byte one.
std::optional<std::uint16_t> Cp949CodeOf(char32_t cp) {
    const std::string cp949 = Utf8ToCp949(EncodeUtf8(cp));
    // The ideographic space has the same bytes that unmappable text becomes, so that result is
    // believed only when U+3000 itself was asked for.
    if (cp949.size() != 2 || (cp949 == kCp949Unmappable && cp != kIdeographicSpace)) return std::nullopt;
    return KsCode(static_cast<unsigned char>(cp949[0]), static_cast<unsigned char>(cp949[1]));
}

CharReport UnicodeReport(std::string_view bytes, const Utf8Char& c) {
    if (c.valid && c.codePoint < 0x80) return AsciiReport(c.codePoint);
    CharReport r;
    r.bytes = std::string(bytes);
    if (!c.valid) {
        SetDrawnAs(r, kBlankJohab);
        // Must follow SetDrawnAs, which has just set the kind to Box.
        r.kind = CharKind::Malformed;
        return r;
    }
    r.codePoint = c.codePoint;
    r.code = Cp949CodeOf(c.codePoint);
    // The code was found by converting a real character, so it counts as assigned without a second
    // conversion.
    if (r.code) r.area = AreaOf(*r.code, true);
    SetDrawnAs(r, UnicodeToJohab(c.codePoint).value_or(kBlankJohab));
    // Keeps jamo and modern syllables Hangul even where SetDrawnAs saw a blank Johab code and
    // called them Box.
    if (IsCompatJamoPoint(c.codePoint) || IsModernSyllable(c.codePoint)) r.kind = CharKind::Hangul;
    return r;
}

std::string SpacedHex(std::string_view bytes) {
    std::string out;
    // The cast to unsigned char keeps a byte such as 0xB0 from turning negative, and then into a
    // long hex number, where char is signed.
    for (const char b : bytes) out += (out.empty() ? "" : " ") + Hex(static_cast<unsigned char>(b), 2);
    return out;
}

std::string Shown(const CharReport& r) {
    if (!r.codePoint) return "";
    const char32_t cp = *r.codePoint;
    // Control characters are shown in hex, so a line feed appears as \x0A and cannot break the
    // one-line report.
    if (cp < 0x20 || cp == 0x7F) return "\"\\x" + Hex(cp, 2) + "\"  ";
    if (cp == '"' || cp == '\\') return "\"\\" + std::string(1, static_cast<char>(cp)) + "\"  ";
    return "\"" + EncodeUtf8(cp) + "\"  ";
}

std::string Jamo(std::string_view role, std::string_view name, int index, int set) {
    if (index == 0) return std::string(role) + " none  ";
    return std::string(role) + " " + std::string(name) + " " + std::to_string(index) + " set " +
           std::to_string(set) + "  ";
}

std::string Composition(const JamoChoice& g) {
    // The bank holds its sets one after another, so the remainder is the jamo and the quotient the
    // set. With 20 initials to a set, glyph 21 is jamo 1 of set 1. Vowels and finals work alike
    // once their first glyph number is subtracted.
    const int cho = g.initialGlyph % kInitialsPerSet;
    const int jung = (g.vowelGlyph - kFirstVowelGlyph) % kVowelsPerSet;
    // kNoGlyph is a marker and not a bank position, so it is tested before any arithmetic and
    // becomes index 0, printed as "final none".
    const int jong = g.finalGlyph == kNoGlyph ? 0 : (g.finalGlyph - kFirstFinalGlyph) % kFinalsPerSet;
    std::string out = Jamo("initial", kInitialNames[static_cast<std::size_t>(cho)], cho, g.initialGlyph / kInitialsPerSet);
    out += Jamo("vowel", kVowelNames[static_cast<std::size_t>(jung)], jung, (g.vowelGlyph - kFirstVowelGlyph) / kVowelsPerSet);
    out += Jamo("final", kFinalNames[static_cast<std::size_t>(jong)], jong, jong == 0 ? 0 : (g.finalGlyph - kFirstFinalGlyph) / kFinalsPerSet);
    return out;
}

std::string Glyphs(const JamoChoice& g) {
    std::string out = "glyphs " + std::to_string(g.initialGlyph) + "|" + std::to_string(g.vowelGlyph);
    if (g.finalGlyph != kNoGlyph) out += "|" + std::to_string(g.finalGlyph);
    return out;
}

std::string CodeField(const CharReport& r) {
    if (!r.code) return "KS none  ";
    const std::string code = Hex(*r.code, 4);
    switch (r.area) {
    case CodeArea::KsX1001: return "KS " + code + "  ";
    case CodeArea::Extension: return "CP949 extension " + code + "  ";
    default: return "code " + code + " (no character)  ";
    }
}

std::string Verdict(const CharReport& r) {
    // Matters only for CP949 pairs whose Johab code came out blank; on the Unicode path a modern
    // syllable is already Hangul and returns above this test's use.
    const bool composable = r.codePoint && IsModernSyllable(*r.codePoint);
    if (r.kind == CharKind::Hangul)
        return r.InKsHangul() ? "KS X 1001: yes" : "KS X 1001: no (the dialog draws an empty box)";
    if (r.area == CodeArea::KsX1001) return "KS X 1001: yes, not Hangul";
    if (composable) return "KS X 1001: no (--unicode composes it)";
    return "KS X 1001: no";
}

}  // namespace

// The kind alone does not settle it: the Unicode path also marks syllables outside the KS block as
// Hangul.
bool CharReport::InKsHangul() const { return kind == CharKind::Hangul && area == CodeArea::KsX1001; }

void WalkCp949(std::string_view cp949, const std::function<void(const CharReport&)>& visit) {
    while (!cp949.empty() && cp949.front() != '\0') {
        const auto lead = static_cast<unsigned char>(cp949.front());
        if (lead < 0x80) {
            visit(AsciiReport(lead));
            cp949.remove_prefix(1);
            continue;
        }
        // Any byte from 0x80 up claims the next one as its trail, unless the text or a zero byte
        // ends it first. Bytes 41 B0 A1 B0 give an ASCII report, a pair and an Incomplete one.
        if (cp949.size() < 2 || cp949[1] == '\0') {
            CharReport r;
            r.bytes = std::string(1, static_cast<char>(lead));
            r.kind = CharKind::Incomplete;
            visit(r);
            break;
        }
        visit(Cp949PairReport(cp949.substr(0, 2)));
        cp949.remove_prefix(2);
    }
}

void WalkUnicode(std::string_view utf8, const std::function<void(const CharReport&)>& visit) {
    while (!utf8.empty() && utf8.front() != '\0') {
        const Utf8Char c = DecodeUtf8(utf8);
        const auto length = static_cast<std::size_t>(c.length);
        visit(UnicodeReport(utf8.substr(0, length), c));
        // The walk moves on by the decoded length for malformed bytes too, so it relies on
        // DecodeUtf8 giving at least 1 for non-empty text.
        utf8.remove_prefix(length);
    }
}

std::string FormatReport(const CharReport& r) {
    std::string out = Shown(r);
    if (r.codePoint) out += "U+" + Hex(*r.codePoint, 4) + "  ";
    out += (r.bytes.size() == 1 ? "byte " : "bytes ") + SpacedHex(r.bytes) + "  ";
    switch (r.kind) {
    case CharKind::Ascii: return out + "ASCII glyph " + Hex(static_cast<unsigned char>(r.bytes[0]), 2);
    case CharKind::Incomplete: return out + "lead byte with no trail byte: the walk ends, nothing drawn";
    case CharKind::Malformed: return out + "malformed UTF-8: empty box  " + Glyphs(r.glyphs);
    case CharKind::Box: return out + CodeField(r) + "empty box, Johab " + Hex(r.johab, 4) + "  " + Glyphs(r.glyphs) + "  " + Verdict(r);
    // Leaves the switch for the return below, the only one that lists the jamo.
    case CharKind::Hangul: break;
    }
    return out + CodeField(r) + "Johab " + Hex(r.johab, 4) + "  " + Composition(r.glyphs) + Glyphs(r.glyphs) + "  " +
           Verdict(r);
}

}  // namespace render
