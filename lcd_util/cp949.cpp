#include "lcd_util/cp949.h"

#include "lcd_util/iconv_converter.h"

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

bool IsContinuation(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return b >= lo && b <= hi;
}

// A malformed sequence is its maximal valid prefix, at least one byte.
Unit Utf8Unit(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {1, true};
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t i = 1;
    for (; i < need && i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!(i == 1 ? IsContinuation(b, lo, hi) : IsContinuation(b))) break;
    }
    return {i, i == need};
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

}  // namespace

std::optional<std::size_t> FindMalformedUtf8(std::string_view utf8) {
    for (std::size_t n = 0; n < utf8.size();) {
        const Unit unit = Utf8Unit(utf8.substr(n));
        if (!unit.valid) return n;
        n += unit.length;
    }
    return std::nullopt;
}

std::string Utf8ToCp949(std::string_view utf8) {
    return Convert(utf8, "CP949", "UTF-8", Utf8Unit, kCp949Unmappable);
}

std::optional<std::string> Utf8ToCp949Strict(std::string_view utf8, std::size_t* badOffset) {
    if (const auto bad = FindMalformedUtf8(utf8)) {
        if (badOffset != nullptr) *badOffset = *bad;
        return std::nullopt;
    }
    return Utf8ToCp949(utf8);
}

std::string Cp949ToUtf8(std::string_view cp949) {
    return Convert(cp949, "UTF-8", "CP949", Cp949Unit, kReplacementUtf8);
}

}  // namespace lcdsim
