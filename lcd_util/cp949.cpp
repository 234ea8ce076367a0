#include "lcd_util/cp949.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "lcd_util/hangul.h"
#include "lcd_util/iconv_converter.h"
#include "lcd_util/johab.h"
#include "lcd_util/unicode_hangul.h"
#include "lcd_util/utf8.h"

namespace lcdsim {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

constexpr std::size_t kChunkCharacters = 256;

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Only whole conversions are trusted: where glibc stops on an error differs
// between its converters (its CP949 decoder steps over an unassigned pair
// before reporting it), so a failed piece is converted again character by
// character.
class Converter {
public:
    Converter(const char* to, const char* from) : m_iconv(to, from) {}

    // Appends all of `in` converted, or leaves `out` as it was and returns
    // false. Without a working descriptor only ASCII converts.
    bool ConvertAll(std::string_view in, std::string& out) {
        if (m_iconv.Usable()) return m_iconv.ConvertAll(in, out);
        if (!IsAscii(in)) return false;
        out += in;
        return true;
    }

private:
    IconvConverter m_iconv;
};

// The character at the front of a non-empty input: its length, and whether
// its bytes have the form of a character. One that does not stands for
// `length` bytes to replace.
struct Unit {
    std::size_t length;
    bool valid;
};

// A malformed sequence is its maximal valid prefix, at least one byte, as
// the one UTF-8 decoder (lcd_util/utf8.h) finds it.
Unit Utf8Unit(std::string_view s) {
    const Utf8Char c = DecodeUtf8(s);
    return {static_cast<std::size_t>(c.length), c.valid};
}

// Leads 0x81-0xC6 also carry the extension syllables, whose trails include
// ASCII letters; higher leads take only the KS X 1001 trails.
bool CanTrail(unsigned char lead, unsigned char b) {
    if (lead >= 0x81 && lead <= 0xC6)
        return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    return lead >= 0xC7 && lead <= 0xFE && b >= 0xA1 && b <= 0xFE;
}

// A pair of this form may still have no character; iconv decides that.
Unit Cp949Unit(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {1, true};
    if (s.size() >= 2 && CanTrail(lead, static_cast<unsigned char>(s[1]))) return {2, true};
    return {1, false};
}

using UnitOf = Unit (*)(std::string_view);

void ConvertEachUnit(Converter& converter, std::string_view piece, UnitOf unitOf,
                     std::string_view replacement, std::string& out) {
    while (!piece.empty()) {
        const std::size_t length = unitOf(piece).length;
        if (!converter.ConvertAll(piece.substr(0, length), out)) out += replacement;
        piece.remove_prefix(length);
    }
}

// Converts `in` in pieces of well-formed characters; a malformed unit, and a
// character the target lacks, becomes `replacement`.
std::string Convert(std::string_view in, const char* to, const char* from, UnitOf unitOf,
                    std::string_view replacement) {
    Converter converter(to, from);
    std::string out;
    out.reserve(in.size() * 3 / 2);
    while (!in.empty()) {
        std::size_t length = 0;
        for (std::size_t n = 0; n < kChunkCharacters && length < in.size(); ++n) {
            const Unit unit = unitOf(in.substr(length));
            if (!unit.valid) break;
            length += unit.length;
        }
        if (length == 0) {
            out += replacement;
            in.remove_prefix(unitOf(in).length);
            continue;
        }
        const std::string_view piece = in.substr(0, length);
        if (!converter.ConvertAll(piece, out))
            ConvertEachUnit(converter, piece, unitOf, replacement, out);
        in.remove_prefix(length);
    }
    return out;
}

// The CP949 code of each modern syllable that KS X 1001 has (0 for the
// 8822 it lacks), found from the KS table's own pairs of KS and Johab codes:
// the jamo indices of a Johab code are the Unicode block's, plus one.
std::array<std::uint16_t, kModernSyllableCount> BuildKsSyllableCodes() {
    std::array<std::uint16_t, kModernSyllableCount> codes{};
    for (int i = 0; i < kHangulSyllableCount; ++i) {
        const std::uint16_t johab = g_johabHangul[i];
        const int initial = g_choIndex[InitialField(johab) % kChoIndexCount];
        const int vowel = g_jungIndex[VowelField(johab)];
        const int final = g_jongIndex[FinalField(johab)];
        if (initial < 1 || vowel < 1) continue;
        const auto index = static_cast<std::size_t>(((initial - 1) * 21 + (vowel - 1)) * 28 + final);
        if (index < codes.size()) codes[index] = g_ksHangul[i];
    }
    return codes;
}

// Built on first use, so that a program that never converts Hangul does
// not pay for it at start-up.
const std::array<std::uint16_t, kModernSyllableCount>& KsSyllableCodes() {
    static const std::array<std::uint16_t, kModernSyllableCount> codes = BuildKsSyllableCodes();
    return codes;
}

// The CP949 code the tables give the non-ASCII character at the front of
// `s` (KS X 1001's syllables and its compatibility jamo, row 4 in Unicode's
// order), with its length; 0 for every other character and for malformed
// bytes, which iconv then converts. Both blocks are three-byte sequences
// with leads E3 and EA..ED, none of which has a restricted second byte but
// ED (no surrogates: below A0).
struct TableHit {
    std::uint16_t code;
    std::size_t length;
};

[[gnu::always_inline]] inline TableHit TableCode(const unsigned char* s, std::size_t left,
                                                 const std::array<std::uint16_t, kModernSyllableCount>& syllables) {
    if (left < 3 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80) return {0, 0};
    const unsigned lead = s[0];
    if (lead != 0xE3 && (lead < 0xEA || lead > 0xED)) return {0, 0};
    if (lead == 0xED && s[1] >= 0xA0) return {0, 0};
    const char32_t cp = (char32_t{lead & 0x0Fu} << 12) | (char32_t{s[1] & 0x3Fu} << 6) | (s[2] & 0x3Fu);
    if (IsModernSyllable(cp)) return {syllables[cp - kFirstModernSyllable], 3};
    if (IsCompatJamoPoint(cp)) return {static_cast<std::uint16_t>(kFirstCompatJamo + (cp - kFirstCompatJamoPoint)), 3};
    return {0, 0};
}

// ASCII and KS X 1001's Hangul straight from the tables; the runs of
// anything else (symbols, hanja, the extension syllables, malformed bytes)
// through iconv, which is then opened once for each run. With `strict`, a
// malformed sequence stops the conversion: false and its offset.
bool ToCp949(std::string_view utf8, bool strict, std::string& out, std::size_t* badOffset) {
    // Every byte gives at most two: a malformed one becomes the blank pair.
    out.resize(utf8.size() * 2);
    char* at = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    const std::array<std::uint16_t, kModernSyllableCount>* syllables = nullptr;
    while (i < size) {
        if (in[i] < 0x80) {
            *at++ = static_cast<char>(in[i++]);
            continue;
        }
        if (syllables == nullptr) syllables = &KsSyllableCodes();
        if (const TableHit hit = TableCode(in + i, size - i, *syllables); hit.code != 0) {
            *at++ = static_cast<char>(hit.code >> 8);
            *at++ = static_cast<char>(hit.code & 0xFF);
            i += hit.length;
            continue;
        }
        std::size_t end = i;
        while (end < size && in[end] >= 0x80 && (end == i || TableCode(in + end, size - end, *syllables).code == 0)) {
            const Utf8Char c = DecodeUtf8(utf8.substr(end));
            if (!c.valid && strict) {
                if (badOffset != nullptr) *badOffset = end;
                return false;
            }
            end += static_cast<std::size_t>(c.length);
        }
        const std::string converted = Utf8ToCp949ByIconv(utf8.substr(i, end - i));
        std::memcpy(at, converted.data(), converted.size());
        at += converted.size();
        i = end;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

}  // namespace

std::string Utf8ToCp949ByIconv(std::string_view utf8) {
    return Convert(utf8, "CP949", "UTF-8", Utf8Unit, kCp949Unmappable);
}

std::optional<std::size_t> FindMalformedUtf8(std::string_view utf8) {
    for (std::size_t n = 0; n < utf8.size();) {
        if (static_cast<unsigned char>(utf8[n]) < 0x80) {
            ++n;
            continue;
        }
        const Utf8Char c = DecodeUtf8(utf8.substr(n));
        if (!c.valid) return n;
        n += static_cast<std::size_t>(c.length);
    }
    return std::nullopt;
}

std::string Utf8ToCp949(std::string_view utf8) {
    std::string out;
    ToCp949(utf8, false, out, nullptr);
    return out;
}

std::optional<std::string> Utf8ToCp949Strict(std::string_view utf8, std::size_t* badOffset) {
    std::string out;
    if (!ToCp949(utf8, true, out, badOffset)) return std::nullopt;
    return out;
}

std::string Cp949ToUtf8(std::string_view cp949) {
    return Convert(cp949, "UTF-8", "CP949", Cp949Unit, kReplacementUtf8);
}

}  // namespace lcdsim
