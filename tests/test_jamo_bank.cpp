// Quality checks of the jamo glyph bank g_hangulFont: the glyphs the set
// layout fixes, blanks, the area of each set, and how the components of
// every KS X 1001 syllable fit together.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lcd_util/fonts.h"
#include "lcd_util/hangul.h"
#include "lcd_util/hex.h"
#include "lcd_util/johab.h"
#include "lcd_util/unicode_hangul.h"

using namespace lcdsim;

namespace {

using GlyphBytes = std::array<std::uint8_t, kJamoGlyphBytes>;

const std::uint8_t* Glyph(int number) { return g_hangulFont + number * kJamoGlyphBytes; }

bool Lit(const std::uint8_t* glyph, int row, int column) {
    const int band = row / kBandRows;
    return (glyph[band * kJamoGlyphWidth + column] >> (row % kBandRows)) & 1;
}

int LitCells(const std::uint8_t* glyph) {
    int lit = 0;
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kJamoGlyphWidth; ++column) lit += Lit(glyph, row, column);
    }
    return lit;
}

bool IsBlank(const std::uint8_t* glyph) {
    return std::all_of(glyph, glyph + kJamoGlyphBytes, [](std::uint8_t b) { return b == 0; });
}

int SharedCells(const std::uint8_t* a, const std::uint8_t* b) {
    int shared = 0;
    for (int i = 0; i < kJamoGlyphBytes; ++i) shared += std::popcount(static_cast<unsigned>(a[i] & b[i]));
    return shared;
}

std::string Art(const std::uint8_t* glyph) {
    std::string art;
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kJamoGlyphWidth; ++column) art += Lit(glyph, row, column) ? '#' : '.';
        art += '\n';
    }
    return art;
}

std::string Hex(std::uint16_t value) { return HexCode(value, 4); }

// The font's jamo indices follow Unicode's jamo order, so a syllable's
// indices give its code point.
std::string SyllableName(std::uint16_t johab) {
    if (InitialField(johab) >= kChoIndexCount) return Hex(johab);
    const int cho = g_choIndex[InitialField(johab)];
    const int jung = g_jungIndex[VowelField(johab)];
    const int jong = g_jongIndex[FinalField(johab)];
    if (cho == 0 || jung == 0) return Hex(johab);
    return EncodeUtf8(static_cast<char32_t>(0xAC00 + ((cho - 1) * 21 + (jung - 1)) * 28 + jong)) + " (" + Hex(johab) + ")";
}

// KS 0xA4A1..0xA4D3 run parallel to U+3131..U+3163.
std::string CompatJamoName(std::uint16_t ks) { return EncodeUtf8(0x3131 + (ks - kFirstCompatJamo)) + " (KS " + Hex(ks) + ")"; }

struct NamedCode {
    std::string name;
    std::uint16_t johab;
};

std::vector<NamedCode> SyllablesAndCompatJamo() {
    std::vector<NamedCode> codes;
    for (const std::uint16_t johab : g_johabHangul) codes.push_back({SyllableName(johab), johab});
    for (std::uint16_t ks = kFirstCompatJamo; ks <= kLastCompatJamo; ++ks) {
        codes.push_back({CompatJamoName(ks), JamoToJohab(ks)});
    }
    return codes;
}

std::string Summary(const std::vector<std::string>& faults) {
    std::string text = std::to_string(faults.size()) + " faults";
    const std::size_t shown = std::min<std::size_t>(faults.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) text += "\n  " + faults[i];
    if (shown < faults.size()) text += "\n  ...";
    return text;
}

struct Area {
    int top, bottom, left, right;  // inclusive
};

enum class VowelShape { Vertical, Horizontal, Compound };

VowelShape ShapeOf(int vowelIndex) {
    switch (vowelIndex) {
        case 9: case 13: case 14: case 18: case 19:  // ㅗ ㅛ ㅜ ㅠ ㅡ
            return VowelShape::Horizontal;
        case 10: case 11: case 12: case 15: case 16: case 17: case 20:  // ㅘ ㅙ ㅚ ㅝ ㅞ ㅟ ㅢ
            return VowelShape::Compound;
        default:
            return VowelShape::Vertical;
    }
}

Area InitialArea(int set) {
    constexpr Area areas[kInitialSets] = {
        {2, 9, 0, 9}, {1, 7, 2, 13}, {1, 7, 2, 13}, {1, 7, 0, 9},
        {1, 7, 0, 9}, {1, 8, 0, 9},  {1, 6, 2, 13}, {1, 7, 0, 9},
    };
    return areas[set];
}

Area VowelArea(int set, int index) {
    const bool withFinal = set >= 2;
    switch (ShapeOf(index)) {
        case VowelShape::Vertical:
            return withFinal ? Area{1, 9, 8, 15} : Area{1, 14, set == 0 ? 7 : 8, 15};
        case VowelShape::Horizontal:
            return withFinal ? Area{6, 10, 1, 14} : Area{8, 14, 1, 14};
        case VowelShape::Compound:
            break;
    }
    return withFinal ? Area{1, 10, 1, 15} : Area{1, 14, 1, 15};
}

Area FinalArea(int set) {
    constexpr Area areas[kFinalSets] = {{9, 14, 2, 14}, {9, 14, 2, 14}, {9, 14, 2, 15}, {10, 14, 1, 14}};
    return areas[set];
}

struct GlyphPlace {
    std::string set;  // e.g. "vowel 2"
    int index;        // jamo index within the set
    Area area;
};

GlyphPlace PlaceOf(int glyph) {
    if (glyph < kFirstVowelGlyph) {
        const int set = glyph / kInitialsPerSet;
        return {"initial " + std::to_string(set), glyph % kInitialsPerSet, InitialArea(set)};
    }
    if (glyph < kFirstFinalGlyph) {
        const int set = (glyph - kFirstVowelGlyph) / kVowelsPerSet;
        const int index = (glyph - kFirstVowelGlyph) % kVowelsPerSet;
        return {"vowel " + std::to_string(set), index, VowelArea(set, index)};
    }
    const int set = (glyph - kFirstFinalGlyph) / kFinalsPerSet;
    return {"final " + std::to_string(set), (glyph - kFirstFinalGlyph) % kFinalsPerSet, FinalArea(set)};
}

// How far apart two syllables look: the number of cells in which their
// composed 16x16 bitmaps differ.
struct SyllablePair {
    int distance;
    std::uint16_t first, second;  // Johab codes, in the order of g_johabHangul
};

// The census of the 2350 syllables as a reader meets them: how many pairs
// blur, how high the syllables without a final sit, and how close
// neighbours on a line come. The figures are measured on the composed
// 16x16 bitmaps, so they hold for whatever glyphs the bank draws.
struct Census {
    std::vector<GlyphBytes> bitmaps;  // in the order of g_johabHangul
    std::vector<SyllablePair> nearPairs;  // within kNearLimit cells
    static constexpr int kNearLimit = 7;
    int closest = kJamoGlyphBytes * 8;
    std::size_t withinTenthOfInk = 0;  // pairs whose distance is at most 10% of their mean ink
};

int InkOf(const GlyphBytes& bitmap) { return LitCells(bitmap.data()); }

const Census& SyllableCensus() {
    static const Census census = [] {
        Census c;
        using Bits = std::array<std::uint64_t, kJamoGlyphBytes / 8>;
        std::vector<Bits> bits;
        std::vector<int> ink;
        for (const std::uint16_t johab : g_johabHangul) {
            GlyphBytes bytes;
            ComposeHangul(johab, bytes.data());
            c.bitmaps.push_back(bytes);
            Bits b;
            std::memcpy(b.data(), bytes.data(), bytes.size());
            bits.push_back(b);
            ink.push_back(InkOf(bytes));
        }
        for (std::size_t i = 0; i < bits.size(); ++i) {
            for (std::size_t j = i + 1; j < bits.size(); ++j) {
                int distance = 0;
                for (std::size_t w = 0; w < bits[i].size(); ++w) distance += std::popcount(bits[i][w] ^ bits[j][w]);
                c.closest = std::min(c.closest, distance);
                if (distance <= Census::kNearLimit) c.nearPairs.push_back({distance, g_johabHangul[i], g_johabHangul[j]});
                if (20 * distance <= ink[i] + ink[j]) ++c.withinTenthOfInk;
            }
        }
        std::stable_sort(c.nearPairs.begin(), c.nearPairs.end(),
                         [](const SyllablePair& a, const SyllablePair& b) { return a.distance < b.distance; });
        return c;
    }();
    return census;
}

const GlyphBytes& Composed(char32_t syllable) {
    const Census& census = SyllableCensus();
    const std::optional<std::uint16_t> johab = UnicodeToJohab(syllable);
    const auto* at = std::find(std::begin(g_johabHangul), std::end(g_johabHangul), johab.value());
    return census.bitmaps.at(static_cast<std::size_t>(at - std::begin(g_johabHangul)));
}

// Every pair of KS X 1001 syllables at most `limit` cells apart, closest first.
std::vector<SyllablePair> CloseSyllablePairs(int limit) {
    const std::vector<SyllablePair>& near = SyllableCensus().nearPairs;
    std::vector<SyllablePair> pairs;
    std::copy_if(near.begin(), near.end(), std::back_inserter(pairs),
                 [limit](const SyllablePair& p) { return p.distance <= limit; });
    return pairs;
}

// The jamo in which two syllables differ, e.g. "initial ㄷ/ㅌ": pairs that
// differ in the same way point at the glyphs to redraw.
std::string Difference(std::uint16_t a, std::uint16_t b) {
    struct Field {
        const char* what;
        int (*index)(std::uint16_t);
        char32_t (*jamo)(int);
    };
    static constexpr Field fields[] = {
        {"initial", [](std::uint16_t j) { return int{g_choIndex[InitialField(j)]}; },
         [](int i) { return U"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"[i - 1]; }},
        {"vowel", [](std::uint16_t j) { return int{g_jungIndex[VowelField(j)]}; },
         [](int i) { return U"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"[i - 1]; }},
        {"final", [](std::uint16_t j) { return int{g_jongIndex[FinalField(j)]}; },
         [](int i) { return i == 0 ? U'-' : U"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ"[i - 1]; }},
    };
    std::string text;
    for (const Field& f : fields) {
        const int x = f.index(a);
        const int y = f.index(b);
        if (x == y) continue;
        if (!text.empty()) text += ", ";
        text += std::string(f.what) + " " + EncodeUtf8(f.jamo(std::min(x, y))) + "/" + EncodeUtf8(f.jamo(std::max(x, y)));
    }
    return text;
}

std::string DescribePairs(const std::vector<SyllablePair>& pairs, std::size_t shown) {
    std::map<std::string, int> byDifference;
    for (const SyllablePair& p : pairs) ++byDifference[Difference(p.first, p.second)];
    std::string text = std::to_string(pairs.size()) + " pairs; by difference:";
    for (const auto& [what, count] : byDifference) text += " " + what + " " + std::to_string(count) + ";";
    for (std::size_t i = 0; i < std::min(shown, pairs.size()); ++i) {
        text += "\n  " + SyllableName(pairs[i].first) + " / " + SyllableName(pairs[i].second) + ": " +
                std::to_string(pairs[i].distance) + " cells";
    }
    return text;
}

TEST(JamoBank, FixedGlyphs) {
    struct Fixed {
        int glyph;
        const char* what;
        GlyphBytes bytes;
        int lit;
    };
    const Fixed fixed[] = {
        {1, "initial 0, ㄱ",
         {0x00, 0x00, 0x08, 0x08, 0x08, 0x88, 0xC8, 0x78, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x02, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         19},
        {161, "vowel 0, ㅏ",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xFE, 0xFE, 0x40, 0x40, 0x40,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x3F, 0x00, 0x00, 0x00},
         31},
        {169, "vowel 0, ㅗ",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0F, 0x0F, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x00},
         20},
        {269, "final 0, ㅇ",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x7C, 0x44, 0x44, 0x44, 0x44, 0x7C, 0x38, 0x00, 0x00, 0x00},
         24},
    };
    for (const Fixed& f : fixed) {
        SCOPED_TRACE("glyph " + std::to_string(f.glyph) + ", " + f.what);
        ASSERT_EQ(LitCells(f.bytes.data()), f.lit);
        const GlyphBytes got = [&] {
            GlyphBytes bytes;
            std::copy_n(Glyph(f.glyph), kJamoGlyphBytes, bytes.begin());
            return bytes;
        }();
        EXPECT_EQ(got, f.bytes) << "expected\n" << Art(f.bytes.data()) << "got\n" << Art(got.data());
    }
}

TEST(JamoBank, OnlyTheFirstGlyphOfEachSetIsBlank) {
    std::vector<std::string> faults;
    for (int glyph = 0; glyph < kJamoGlyphCount; ++glyph) {
        const GlyphPlace place = PlaceOf(glyph);
        const bool blank = IsBlank(Glyph(glyph));
        if (blank != (place.index == 0)) {
            faults.push_back("glyph " + std::to_string(glyph) + " (" + place.set + ", index " +
                             std::to_string(place.index) + ") is " + (blank ? "blank" : "not blank"));
        }
    }
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

// Keeps syllables on adjacent text lines apart.
TEST(JamoBank, TopAndBottomRowsAreDark) {
    std::vector<std::string> faults;
    for (int glyph = 0; glyph < kJamoGlyphCount; ++glyph) {
        for (const int row : {0, kGlyphRows - 1}) {
            for (int column = 0; column < kJamoGlyphWidth; ++column) {
                if (Lit(Glyph(glyph), row, column)) {
                    faults.push_back("glyph " + std::to_string(glyph) + " row " + std::to_string(row));
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

TEST(JamoBank, EveryGlyphStaysInsideItsSetArea) {
    std::vector<std::string> faults;
    for (int glyph = 0; glyph < kJamoGlyphCount; ++glyph) {
        const GlyphPlace place = PlaceOf(glyph);
        const Area& a = place.area;
        int outside = 0;
        std::string first;
        for (int row = 0; row < kGlyphRows; ++row) {
            for (int column = 0; column < kJamoGlyphWidth; ++column) {
                const bool inside = row >= a.top && row <= a.bottom && column >= a.left && column <= a.right;
                if (!Lit(Glyph(glyph), row, column) || inside) continue;
                if (outside++ == 0) first = "row " + std::to_string(row) + " column " + std::to_string(column);
            }
        }
        if (outside != 0) {
            faults.push_back("glyph " + std::to_string(glyph) + " (" + place.set + ", index " +
                             std::to_string(place.index) + "): " + std::to_string(outside) +
                             " cells outside rows " + std::to_string(a.top) + "-" + std::to_string(a.bottom) +
                             ", columns " + std::to_string(a.left) + "-" + std::to_string(a.right) + ", first at " +
                             first);
        }
    }
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

// Calls check(name, first, second) for each pair of component glyphs of
// every syllable and lone jamo.
template <class Check>
void ForEachComponentPair(Check check) {
    for (const NamedCode& code : SyllablesAndCompatJamo()) {
        const JamoChoice c = ChooseJamoGlyphs(code.johab);
        std::vector<int> glyphs = {c.initialGlyph, c.vowelGlyph};
        if (c.finalGlyph != kNoGlyph) glyphs.push_back(c.finalGlyph);
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            for (std::size_t j = i + 1; j < glyphs.size(); ++j) check(code.name, glyphs[i], glyphs[j]);
    }
}

TEST(JamoBank, ComponentsOfEveryCharacterShareNoCell) {
    std::vector<std::string> faults;
    ForEachComponentPair([&](const std::string& name, int first, int second) {
        const int shared = SharedCells(Glyph(first), Glyph(second));
        if (shared != 0) {
            faults.push_back(name + ": glyphs " + std::to_string(first) + " and " + std::to_string(second) +
                             " share " + std::to_string(shared) + " cells");
        }
    });
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

// Cells of one component that touch a lit cell of another, diagonals
// included: strokes that touch read as one shape at the module's size.
int TouchingCells(const std::uint8_t* a, const std::uint8_t* b) {
    int touching = 0;
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kJamoGlyphWidth; ++column) {
            if (!Lit(a, row, column)) continue;
            bool near = false;
            for (int dr = -1; dr <= 1 && !near; ++dr) {
                for (int dc = -1; dc <= 1 && !near; ++dc) {
                    const int r = row + dr;
                    const int c = column + dc;
                    near = r >= 0 && r < kGlyphRows && c >= 0 && c < kJamoGlyphWidth && Lit(b, r, c);
                }
            }
            touching += near;
        }
    }
    return touching;
}

// The one contact the bank allows: above a final, the five-row initial leaves
// ㅗ ㅛ ㅘ ㅙ ㅚ too little room for a free two-row stem, so the stem rises from
// the bar to meet the initial, as in many 16x16 designs; a one-row stub would
// mirror ㅜ's and leave 목/묵 told apart by one row. Every vowel cell that
// touches the initial must then be the top of such a stem: in the first row
// below the initial's set area, with the stem going on below it.
bool StemMeetsInitial(int initial, int vowel) {
    const int initialSet = initial / kInitialsPerSet;
    const int vowelSet = (vowel - kFirstVowelGlyph) / kVowelsPerSet;
    if (vowelSet < 2 || (initialSet != 6 && initialSet != 7)) return false;
    constexpr int kStemTopRow = 6;  // the dark row under initial sets 6 and 7
    const std::uint8_t* v = Glyph(vowel);
    const std::uint8_t* i = Glyph(initial);
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kJamoGlyphWidth; ++column) {
            if (!Lit(v, row, column)) continue;
            bool near = false;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr;
                    const int c = column + dc;
                    near = near || (r >= 0 && r < kGlyphRows && c >= 0 && c < kJamoGlyphWidth && Lit(i, r, c));
                }
            if (near && (row != kStemTopRow || !Lit(v, row + 1, column))) return false;
        }
    }
    return true;
}

TEST(JamoBank, ComponentsOfEveryCharacterKeepADarkCellBetweenThem) {
    std::vector<std::string> faults;
    ForEachComponentPair([&](const std::string& name, int first, int second) {
        if (TouchingCells(Glyph(first), Glyph(second)) == 0) return;
        const bool initialAndVowel = first < kFirstVowelGlyph && second < kFirstFinalGlyph;
        if (initialAndVowel && StemMeetsInitial(first, second)) return;
        faults.push_back(name + ": glyphs " + std::to_string(first) + " and " + std::to_string(second) + " touch");
    });
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

// Syllables stand side by side with no gap of their own; a dark first
// column in every glyph keeps neighbours apart.
TEST(JamoBank, EveryGlyphLeavesItsFirstColumnDark) {
    std::vector<std::string> faults;
    for (int number = 0; number < kJamoGlyphCount; ++number) {
        for (int row = 0; row < kGlyphRows; ++row) {
            if (Lit(Glyph(number), row, 0)) {
                faults.push_back("glyph " + std::to_string(number) + " lights column 0 in row " + std::to_string(row));
                break;
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

TEST(JamoBank, EverySyllableComposesToItsOwnBitmap) {
    std::vector<std::pair<GlyphBytes, std::uint16_t>> composed;
    for (const std::uint16_t johab : g_johabHangul) {
        GlyphBytes bitmap;
        ComposeHangul(johab, bitmap.data());
        composed.emplace_back(bitmap, johab);
    }
    std::sort(composed.begin(), composed.end());
    std::vector<std::string> faults;
    for (std::size_t i = 1; i < composed.size(); ++i) {
        if (composed[i].first == composed[i - 1].first) {
            faults.push_back(SyllableName(composed[i - 1].second) + " looks like " + SyllableName(composed[i].second));
        }
    }
    EXPECT_TRUE(faults.empty()) << Summary(faults);
}

// A reader tells syllables apart by the cells in which they differ. An edit
// that brings two syllables within a few cells of each other makes a pair
// that blurs at the module's size, such as ㅈ/ㅊ or ㄷ/ㅌ drawn as the same
// shape plus a tick.
TEST(JamoBank, SyllablesStayDistinguishable) {
    constexpr int kClosestAllowed = 6;
    static_assert(kClosestAllowed - 1 <= Census::kNearLimit);
    constexpr int kNear = 4;
    constexpr std::size_t kNearPairsAllowed = 20;
    const std::vector<SyllablePair> pairs = CloseSyllablePairs(kClosestAllowed - 1);
    EXPECT_TRUE(pairs.empty()) << "syllables closer than " << kClosestAllowed << " cells: " << DescribePairs(pairs, 20);
    std::vector<SyllablePair> near;
    std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(near),
                 [](const SyllablePair& p) { return p.distance <= kNear; });
    EXPECT_LT(near.size(), kNearPairsAllowed) << "pairs within " << kNear << " cells: " << DescribePairs(near, 20);
}

int Distance(const GlyphBytes& a, const GlyphBytes& b) {
    int distance = 0;
    for (std::size_t i = 0; i < a.size(); ++i) distance += std::popcount(static_cast<unsigned>(a[i] ^ b[i]));
    return distance;
}

TEST(JamoBank, FewSyllablePairsBlur) {
    constexpr std::size_t kPairsWithinSevenAllowed = 300;
    const Census& census = SyllableCensus();
    EXPECT_LE(census.nearPairs.size(), kPairsWithinSevenAllowed)
        << "pairs within " << Census::kNearLimit << " cells: " << DescribePairs(census.nearPairs, 40);
    RecordProperty("closest", census.closest);
    RecordProperty("pairs_within_7", static_cast<int>(census.nearPairs.size()));
    RecordProperty("pairs_within_a_tenth_of_ink", static_cast<int>(census.withinTenthOfInk));
}

// Families that blurred at the module's size: ㄲ/ㅁ, ㅝ/ㅟ, ㅁ/ㅂ, ㅅ/ㅈ, ㄴ/ㅌ,
// ㅗ/ㅡ.
TEST(JamoBank, TellingPairsStayApart) {
    struct Pair {
        char32_t first, second;
        int atLeast;
    };
    constexpr Pair pairs[] = {
        {U'깍', U'막', 12}, {U'까', U'마', 14}, {U'원', U'윈', 8}, {U'마', U'바', 9},
        {U'산', U'잔', 8},  {U'나', U'타', 9},  {U'고', U'그', 10},
    };
    for (const Pair& p : pairs) {
        const GlyphBytes& a = Composed(p.first);
        const GlyphBytes& b = Composed(p.second);
        EXPECT_GE(Distance(a, b), p.atLeast) << EncodeUtf8(p.first) << "/" << EncodeUtf8(p.second) << "\n"
                                             << Art(a.data()) << "\n" << Art(b.data());
    }
}

double CentroidRow(const GlyphBytes& bitmap) {
    int rows = 0;
    int lit = 0;
    for (int row = 0; row < kGlyphRows; ++row) {
        for (int column = 0; column < kJamoGlyphWidth; ++column) {
            if (!Lit(bitmap.data(), row, column)) continue;
            rows += row;
            ++lit;
        }
    }
    return static_cast<double>(rows) / lit;
}

// 고 그 노 소 ... have no final to fill the bottom of the block; drawn too
// high they hop above the line of text around them.
TEST(JamoBank, SyllablesOfOGyoEuWithoutAFinalSitOnTheLine) {
    constexpr double kRowsAboveAllowed = 0.5;
    const Census& census = SyllableCensus();
    double plainRows = 0, finalRows = 0;
    int plain = 0, final = 0;
    for (std::size_t i = 0; i < census.bitmaps.size(); ++i) {
        const std::uint16_t johab = g_johabHangul[i];
        const int vowel = g_jungIndex[VowelField(johab)];
        const double row = CentroidRow(census.bitmaps[i]);
        if (g_jongIndex[FinalField(johab)] != 0) {
            finalRows += row;
            ++final;
        } else if (vowel == 9 || vowel == 13 || vowel == 19) {  // ㅗ ㅛ ㅡ
            plainRows += row;
            ++plain;
        }
    }
    ASSERT_GT(plain, 0);
    ASSERT_GT(final, 0);
    const double above = finalRows / final - plainRows / plain;
    RecordProperty("rows_above", std::to_string(above));
    EXPECT_LE(above, kRowsAboveAllowed) << "the " << plain << " syllables of ㅗ ㅛ ㅡ without a final sit " << above
                                        << " rows above the " << final << " with a final, by their ink's centroid";
}

// Syllables stand side by side with no gap of their own. Where the last
// column of one and the first lit column of the next leave a single dark
// column in some row, the two read as one shape.
TEST(JamoBank, NeighbouringSyllablesRarelyPinch) {
    constexpr double kPinchedShareAllowed = 0.05;
    const Census& census = SyllableCensus();
    // Per row, the dark columns a syllable leaves at its right and its left
    // edge; an empty row leaves the whole block.
    using Margins = std::array<int, kGlyphRows>;
    std::map<Margins, long> rightMargins, leftMargins;
    for (const GlyphBytes& bitmap : census.bitmaps) {
        Margins right, left;
        for (std::size_t row = 0; row < right.size(); ++row) {
            right[row] = left[row] = kJamoGlyphWidth;
            for (int column = 0; column < kJamoGlyphWidth; ++column) {
                if (!Lit(bitmap.data(), static_cast<int>(row), column)) continue;
                left[row] = std::min(left[row], column);
                right[row] = kJamoGlyphWidth - 1 - column;
            }
        }
        ++rightMargins[right];
        ++leftMargins[left];
    }
    long pinched = 0;
    for (const auto& [right, before] : rightMargins) {
        for (const auto& [left, after] : leftMargins) {
            bool pinch = false;
            for (std::size_t row = 0; row < right.size(); ++row) pinch = pinch || right[row] + left[row] <= 1;
            if (pinch) pinched += before * after;
        }
    }
    const double count = static_cast<double>(census.bitmaps.size());
    const double share = static_cast<double>(pinched) / (count * count);
    RecordProperty("pinched_share", std::to_string(share));
    EXPECT_LE(share, kPinchedShareAllowed) << share * 100 << "% of ordered neighbour pairs are one dark column apart";
}

TEST(JamoBank, GaComposesToItsKnownBitmap) {
    const GlyphBytes expected = {
        0x00, 0x00, 0x08, 0x08, 0x08, 0x88, 0xC8, 0x78, 0x38, 0x00, 0x02, 0xFE, 0xFE, 0x40, 0x40, 0x40,
        0x00, 0x00, 0x02, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x3F, 0x00, 0x00, 0x00,
    };
    ASSERT_EQ(LitCells(expected.data()), 50);
    GlyphBytes got;
    got.fill(0xA5);  // every byte must be overwritten, not merged into
    ComposeHangul(0x8861, got.data());
    EXPECT_EQ(got, expected) << "expected\n" << Art(expected.data()) << "got\n" << Art(got.data());
}

TEST(JamoBank, BlankCodeComposesToAnEmptyBlock) {
    GlyphBytes got;
    got.fill(0xFF);
    ComposeHangul(kBlankJohab, got.data());
    EXPECT_TRUE(IsBlank(got.data())) << Art(got.data());
}

}  // namespace
