// gen_johab: derives the syllable tables g_ksHangul and g_johabHangul.
//
//   gen_johab OUT.cpp
//
// Each KS code of the syllable block is decoded by the C library's EUC-KR
// converter, split arithmetically into its jamo and re-encoded with the field
// values of KS X 1001 annex 3, so the table rests on a decoder rather than on
// hand-typed numbers. Exit status 0 on success, 1 if the decoder is missing
// or disagrees with the expected block or the output cannot be written, 2 for
// a wrong command line. OUT.cpp is replaced only by a complete table.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "file_io/safe_file.h"
#include "lcd_util/hex.h"
#include "lcd_util/iconv_converter.h"
#include "lcd_util/johab.h"

using namespace lcdsim;

namespace {

constexpr char32_t kFirstUnicodeSyllable = 0xAC00;
constexpr int kUnicodeInitials = 19;
constexpr int kUnicodeVowels = 21;
constexpr int kUnicodeFinals = 28;  // including "no final"
constexpr char32_t kLastUnicodeSyllable = kFirstUnicodeSyllable + kUnicodeInitials * kUnicodeVowels * kUnicodeFinals - 1;
constexpr int kEntriesPerLine = 10;

struct Syllable {
    std::uint16_t ks;
    std::uint16_t johab;
    char32_t unicode;
};

// The annex numbers each jamo class consecutively from a first value, leaving
// some values unassigned.
std::vector<int> AssignedFieldValues(int first, int count, const std::vector<int>& unassigned) {
    std::vector<int> values;
    for (int value = first; static_cast<int>(values.size()) < count; ++value) {
        if (std::find(unassigned.begin(), unassigned.end(), value) == unassigned.end()) values.push_back(value);
    }
    return values;
}

const std::vector<int> kInitialValues = AssignedFieldValues(2, kUnicodeInitials, {});
const std::vector<int> kVowelValues = AssignedFieldValues(3, kUnicodeVowels, {8, 9, 16, 17, 24, 25});
const std::vector<int> kFinalValues = AssignedFieldValues(2, kUnicodeFinals - 1, {18});

std::uint16_t JohabOf(char32_t syllable) {
    const int offset = static_cast<int>(syllable - kFirstUnicodeSyllable);
    const int cho = offset / (kUnicodeVowels * kUnicodeFinals);
    const int jung = offset / kUnicodeFinals % kUnicodeVowels;
    const int jong = offset % kUnicodeFinals;
    const int final = jong == 0 ? kFinalFill : kFinalValues[static_cast<std::size_t>(jong - 1)];
    return MakeJohab(kInitialValues[static_cast<std::size_t>(cho)], kVowelValues[static_cast<std::size_t>(jung)], final);
}

// One character, or nothing when the pair is not a single valid character.
std::optional<char32_t> DecodeKs(IconvConverter& eucKrToUtf32, std::uint16_t ks) {
    const char in[2] = {static_cast<char>(ks >> 8), static_cast<char>(ks & 0xFF)};
    const auto out = eucKrToUtf32.Convert({in, sizeof in});
    if (!out || out->size() != 4) return std::nullopt;
    char32_t c = 0;
    for (std::size_t i = 4; i-- > 0;) c = (c << 8) | static_cast<unsigned char>((*out)[i]);
    return c;
}

std::optional<std::vector<Syllable>> DecodeSyllableBlock() {
    IconvConverter decoder("UTF-32LE", "EUC-KR");
    if (!decoder.Usable()) {
        std::cerr << "gen_johab: the C library has no EUC-KR converter\n";
        return std::nullopt;
    }
    std::vector<Syllable> syllables;
    for (unsigned lead = kFirstSyllableLead; lead <= kLastSyllableLead; ++lead) {
        for (unsigned trail = kFirstSyllableTrail; trail <= kLastSyllableTrail; ++trail) {
            const std::uint16_t ks = KsCode(lead, trail);
            const auto unicode = DecodeKs(decoder, ks);
            if (!unicode || *unicode < kFirstUnicodeSyllable || *unicode > kLastUnicodeSyllable) {
                std::fprintf(stderr, "gen_johab: KS code 0x%04X does not decode to a Hangul syllable\n", ks);
                return std::nullopt;
            }
            syllables.push_back({ks, JohabOf(*unicode), *unicode});
        }
    }
    return syllables;
}

// Bisection in the converter relies on both tables ascending.
bool AscendsStrictly(const std::vector<Syllable>& syllables) {
    return std::adjacent_find(syllables.begin(), syllables.end(), [](const Syllable& a, const Syllable& b) {
               return a.ks >= b.ks || a.johab >= b.johab;
           }) == syllables.end();
}

// Syllables lie in U+AC00..U+D7A3, so three bytes always suffice.
std::string Utf8OfSyllable(char32_t c) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

std::string RenderArray(const char* name, const std::vector<Syllable>& syllables, std::uint16_t Syllable::*field) {
    std::string text = std::string("const std::uint16_t lcdsim::") + name + "[kHangulSyllableCount] = {\n";
    for (std::size_t first = 0; first < syllables.size(); first += kEntriesPerLine) {
        const std::size_t end = std::min(first + kEntriesPerLine, syllables.size());
        std::string values;
        std::string names;
        for (std::size_t i = first; i < end; ++i) {
            values += HexCode(syllables[i].*field, 4) + ",";
            if (i + 1 < end) values += ' ';
            names += Utf8OfSyllable(syllables[i].unicode);
        }
        text += "    " + values + "  // " + names + "\n";
    }
    return text + "};\n";
}

std::string RenderTables(const std::vector<Syllable>& syllables) {
    return "// Generated by tools/gen_johab from the C library's EUC-KR decoder.\n"
           "// Do not edit: run gen_johab lcd_util/ks_hangul_table.cpp instead.\n"
           "//\n"
           "// KS code:    lead byte * 256 + trail byte; the syllables are the\n"
           "//             rows 0xB0..0xC8 by trails 0xA1..0xFE, row by row.\n"
           "// Johab code: bit 15 set | initial field (bits 14-10) |\n"
           "//             vowel field (bits 9-5) | final field (bits 4-0),\n"
           "//             field values of KS X 1001 annex 3.\n"
           "//\n"
           "// Entry i of g_johabHangul is the Johab code of entry i of g_ksHangul.\n"
           "// Both tables ascend strictly; KsToJohab bisects g_ksHangul.\n"
           "\n"
           "#include \"lcd_util/johab.h\"\n"
           "\n" +
           RenderArray("g_ksHangul", syllables, &Syllable::ks) + "\n" +
           RenderArray("g_johabHangul", syllables, &Syllable::johab);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_johab OUT.cpp\n";
        return 2;
    }
    const auto syllables = DecodeSyllableBlock();
    if (!syllables) return 1;
    if (static_cast<int>(syllables->size()) != kHangulSyllableCount || !AscendsStrictly(*syllables)) {
        std::cerr << "gen_johab: the decoded syllables are not one ascending run of " << kHangulSyllableCount << "\n";
        return 1;
    }
    if (const auto error = fileio::WriteFile(argv[1], RenderTables(*syllables))) {
        std::cerr << "gen_johab: " << *error << "\n";
        return 1;
    }
    return 0;
}
