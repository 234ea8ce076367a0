/*
 * Checks how a 16-bit Johab code is turned into glyph numbers for its initial, vowel and final,
 * and the index tables behind that. Expected field values are built from a first value and a list
 * of gaps, then used both to compare the tables entry by entry and to make codes for the rule
 * tests. The set helpers turn a glyph number back into its set, so a test can check which variant
 * was chosen apart from which jamo. Fixed examples are backed by loops over the whole code range,
 * which stop at the first failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "lcd_util/hangul.h"
#include "lcd_util/hex.h"
#include "lcd_util/johab.h"

using namespace lcdsim;

namespace {

std::string Hex(std::uint16_t value) { return HexCode(value, 4); }

// The annex numbers each jamo class from a first value on, in the order of
// the jamo indices, leaving some values unassigned.
std::vector<int> AnnexFieldValues(int first, int count, std::set<int> unassigned) {
    std::vector<int> values;
    for (int v = first; static_cast<int>(values.size()) < count; ++v) {
        if (!unassigned.count(v)) values.push_back(v);
    }
    return values;
}

const std::vector<int> kInitialValues = AnnexFieldValues(2, 19, {});
// The gaps leave 3-7, 10-15, 18-23 and 26-29: 5 + 6 + 6 + 4 = 21 values, the last of them for ㅣ.
const std::vector<int> kVowelValues = AnnexFieldValues(3, 21, {8, 9, 16, 17, 24, 25});
const std::vector<int> kFinalValues = AnnexFieldValues(2, 27, {18});

// Same order as kVowelValues, which VowelFieldOf relies on: ㅗ stands at offset 8, and
// kVowelValues[8] is 13.
const char* const kVowelNames[] = {"ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ", "ㅖ", "ㅗ", "ㅘ", "ㅙ",
                                   "ㅚ", "ㅛ", "ㅜ", "ㅝ", "ㅞ", "ㅟ", "ㅠ", "ㅡ", "ㅢ", "ㅣ"};

int VowelFieldOf(const std::string& name) {
    const auto* found = std::find(std::begin(kVowelNames), std::end(kVowelNames), name);
    EXPECT_NE(found, std::end(kVowelNames)) << name;
    return kVowelValues[static_cast<std::size_t>(found - std::begin(kVowelNames))];
}

constexpr int kIeungField = 13;  // ㅇ, an ordinary initial (neither ㄱ nor ㅋ)
constexpr int kFinalGiyeokField = 2;

int InitialSetOf(const JamoChoice& c) { return c.initialGlyph / kInitialsPerSet; }
// Vowel glyphs follow the initials, so the start of their part comes off before dividing: glyph
// 205 is 45 past 160, and 45 / 22 gives set 2.
int VowelSetOf(const JamoChoice& c) { return (c.vowelGlyph - kFirstVowelGlyph) / kVowelsPerSet; }
int FinalSetOf(const JamoChoice& c) { return (c.finalGlyph - kFirstFinalGlyph) / kFinalsPerSet; }

TEST(ChooseJamoGlyphs, WorkedCompositions) {
    struct Case {
        const char* character;
        std::uint16_t johab;
        int initialGlyph, vowelGlyph, finalGlyph;
    };
    // 각, 0x8862, holds fields 2, 3 and 2, so each of its jamo has index 1. Initial set 5 gives 5 *
    // 20 + 1 = 101, vowel set 2 gives 160 + 2 * 22 + 1 = 205, and final set 0 gives 248 + 1 = 249.
    // A missing initial or vowel still gets a glyph, the blank one at index 0 of a set; a missing
    // final gets kNoGlyph.
    const Case cases[] = {
        {"가", 0x8861, 1, 161, kNoGlyph},     {"고", 0x89A1, 21, 169, kNoGlyph},
        {"구", 0x8A81, 41, 174, kNoGlyph},    {"의", 0xB781, 72, 202, kNoGlyph},
        {"위", 0xB6E1, 92, 199, kNoGlyph},    {"각", 0x8862, 101, 205, 249},
        {"힝", 0xD3B7, 119, 247, 297},        {"글", 0x8B69, 121, 223, 340},
        {"꽃", 0x8DB9, 122, 235, 355},        {"쾅", 0xC5D7, 156, 214, 269},
        {"ㄱ alone", 0x8841, 1, 160, kNoGlyph}, {"ㄳ alone", 0x8444, 0, 226, 251},
        {"ㅏ alone", 0x8461, 0, 183, kNoGlyph}, {"ㅘ alone", 0x85C1, 60, 192, kNoGlyph},
        {"blank", 0x8441, 0, 182, kNoGlyph},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.character) + " " + Hex(c.johab));
        const JamoChoice got = ChooseJamoGlyphs(c.johab);
        EXPECT_EQ(got.initialGlyph, c.initialGlyph);
        EXPECT_EQ(got.vowelGlyph, c.vowelGlyph);
        EXPECT_EQ(got.finalGlyph, c.finalGlyph);
    }
}

TEST(ChooseJamoGlyphs, GlyphsStayInTheirPartOfTheBankForEveryCode) {
    // The counter is wider than the code: a 16-bit one would wrap to 0 after 0xFFFF and never end
    // the loop.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto johab = static_cast<std::uint16_t>(code);
        const JamoChoice c = ChooseJamoGlyphs(johab);
        ASSERT_GE(c.initialGlyph, 0) << Hex(johab);
        ASSERT_LT(c.initialGlyph, kFirstVowelGlyph) << Hex(johab);
        ASSERT_GE(c.vowelGlyph, kFirstVowelGlyph) << Hex(johab);
        ASSERT_LT(c.vowelGlyph, kFirstFinalGlyph) << Hex(johab);
        if (c.finalGlyph != kNoGlyph) {
            ASSERT_GE(c.finalGlyph, kFirstFinalGlyph) << Hex(johab);
            ASSERT_LT(c.finalGlyph, kJamoGlyphCount) << Hex(johab);
        }
    }
}

// Initial fields 24-31 never come from the converter; they must read as no
// initial rather than run past the index table.
TEST(ChooseJamoGlyphs, InitialFields24To31ReadAsNoInitial) {
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto johab = static_cast<std::uint16_t>(code);
        if (InitialField(johab) < kChoIndexCount) continue;
        const JamoChoice got = ChooseJamoGlyphs(johab);
        const JamoChoice noInitial = ChooseJamoGlyphs(MakeJohab(0, VowelField(johab), FinalField(johab)));
        // Index 0 of a set is its blank glyph, so nothing is drawn for the initial.
        ASSERT_EQ(got.initialGlyph % kInitialsPerSet, 0) << Hex(johab);
        ASSERT_EQ(got.initialGlyph, noInitial.initialGlyph) << Hex(johab);
        ASSERT_EQ(got.vowelGlyph, noInitial.vowelGlyph) << Hex(johab);
        ASSERT_EQ(got.finalGlyph, noInitial.finalGlyph) << Hex(johab);
    }
}

TEST(ChooseJamoGlyphs, BitFifteenIsIgnored) {
    for (unsigned code = 0; code < 0x8000; ++code) {
        const JamoChoice low = ChooseJamoGlyphs(static_cast<std::uint16_t>(code));
        const JamoChoice high = ChooseJamoGlyphs(static_cast<std::uint16_t>(code | 0x8000));
        ASSERT_EQ(low.initialGlyph, high.initialGlyph);
        ASSERT_EQ(low.vowelGlyph, high.vowelGlyph);
        ASSERT_EQ(low.finalGlyph, high.finalGlyph);
    }
}

// ㄱ and ㅋ, whose strokes reach under a vertical vowel, get the vowel sets
// 0 and 2; every other initial, ㄲ included, 1 and 3.
TEST(ChooseJamoGlyphs, OnlyGiyeokAndKhieukhSelectVowelSetsZeroAndTwo) {
    // Positions count from 0 in jamo order, so these are fields 2 and 17.
    const int giyeokField = kInitialValues[0];
    const int khieukhField = kInitialValues[15];
    for (int initial = 0; initial < kChoIndexCount; ++initial) {
        const bool tall = initial == giyeokField || initial == khieukhField;
        std::set<int> plainSets, finalSets;
        // Runs through the unassigned vowel fields too. Comparing with a one-element set shows
        // that no vowel field changes the choice; adding the final raises the set by 2.
        for (int vowel = 0; vowel < kJohabFieldValues; ++vowel) {
            plainSets.insert(VowelSetOf(ChooseJamoGlyphs(MakeJohab(initial, vowel, kFinalFill))));
            finalSets.insert(VowelSetOf(ChooseJamoGlyphs(MakeJohab(initial, vowel, kFinalGiyeokField))));
        }
        EXPECT_EQ(plainSets, std::set<int>{tall ? 0 : 1}) << "initial field " << initial;
        EXPECT_EQ(finalSets, std::set<int>{tall ? 2 : 3}) << "initial field " << initial;
    }
}

TEST(JamoIndexTables, FollowTheAnnexFieldValues) {
    struct Table {
        const char* name;
        const std::uint8_t* entries;
        int size;
        const std::vector<int>& assigned;
    };
    const Table tables[] = {
        {"g_choIndex", g_choIndex, kChoIndexCount, kInitialValues},
        {"g_jungIndex", g_jungIndex, kJohabFieldValues, kVowelValues},
        {"g_jongIndex", g_jongIndex, kJohabFieldValues, kFinalValues},
    };
    for (const Table& t : tables) {
        for (int field = 0; field < t.size; ++field) {
            const auto at = std::find(t.assigned.begin(), t.assigned.end(), field);
            // An unassigned field must hold 0, an assigned one its position plus 1. Vowel field 10
            // is at position 5, so its entry is 6, while field 8 falls in a gap and gives 0.
            const int expected = at == t.assigned.end() ? 0 : static_cast<int>(at - t.assigned.begin()) + 1;
            EXPECT_EQ(t.entries[field], expected) << t.name << "[" << field << "]";
        }
    }
}

// Literal anchors for the test above: they don't pass through AnnexFieldValues, so a wrong start
// or gap there can't hide a table that is wrong in the same way at these entries.
TEST(JamoIndexTables, NamedJamo) {
    EXPECT_EQ(g_choIndex[2], kChoGiyeok);    // ㄱ
    EXPECT_EQ(g_choIndex[17], kChoKhieukh);  // ㅋ
    EXPECT_EQ(g_choIndex[20], 19);           // ㅎ
    EXPECT_EQ(g_jungIndex[3], 1);            // ㅏ
    EXPECT_EQ(g_jungIndex[29], 21);          // ㅣ
    EXPECT_EQ(g_jongIndex[19], 17);          // ㅂ, after the gap at 18
    EXPECT_EQ(g_jongIndex[29], 27);          // ㅎ
}

// Each set listed with the vowels that choose it; together the rules must
// cover every vowel (and no vowel), with and without a final, exactly once.
TEST(JamoSetTables, EachSetIsChosenByItsVowels) {
    struct Rule {
        const char* part;
        int set;
        bool withFinal;
        std::vector<std::string> vowels;  // "" is no vowel
    };
    const std::vector<std::string> vertical = {"ㅏ", "ㅐ", "ㅑ", "ㅒ", "ㅓ", "ㅔ", "ㅕ", "ㅖ", "ㅣ"};
    const std::vector<std::string> horizontal = {"ㅗ", "ㅛ", "ㅜ", "ㅠ", "ㅡ"};
    const std::vector<std::string> compound = {"ㅘ", "ㅙ", "ㅚ", "ㅝ", "ㅞ", "ㅟ", "ㅢ"};
    // A missing vowel shares initial set 0 with the vertical vowels, but only without a final;
    // with one, the vertical vowels move to set 5 and the missing vowel stays in set 0.
    std::vector<std::string> verticalOrNone = vertical;
    verticalOrNone.push_back("");
    const std::vector<Rule> rules = {
        {"initial", 0, false, verticalOrNone},
        {"initial", 0, true, {""}},
        {"initial", 1, false, {"ㅗ", "ㅛ", "ㅡ"}},
        {"initial", 2, false, {"ㅜ", "ㅠ"}},
        {"initial", 3, false, {"ㅘ", "ㅙ", "ㅚ", "ㅢ"}},
        {"initial", 4, false, {"ㅝ", "ㅞ", "ㅟ"}},
        {"initial", 5, true, vertical},
        {"initial", 6, true, horizontal},
        {"initial", 7, true, compound},
        {"final", 0, true, {"ㅏ", "ㅑ", "ㅘ", ""}},
        {"final", 1, true, {"ㅓ", "ㅕ", "ㅚ", "ㅝ", "ㅟ", "ㅢ", "ㅣ"}},
        {"final", 2, true, {"ㅐ", "ㅒ", "ㅔ", "ㅖ", "ㅙ", "ㅞ"}},
        {"final", 3, true, horizontal},
    };
    std::multiset<std::string> covered;
    for (const Rule& rule : rules) {
        for (const std::string& vowel : rule.vowels) {
            SCOPED_TRACE(std::string(rule.part) + " set " + std::to_string(rule.set) + ", vowel '" + vowel + "'" +
                         (rule.withFinal ? " with a final" : ""));
            const int vowelField = vowel.empty() ? kVowelFill : VowelFieldOf(vowel);
            const int finalField = rule.withFinal ? kFinalGiyeokField : kFinalFill;
            const JamoChoice c = ChooseJamoGlyphs(MakeJohab(kIeungField, vowelField, finalField));
            if (std::string(rule.part) == "initial") {
                EXPECT_EQ(InitialSetOf(c), rule.set);
            } else {
                ASSERT_NE(c.finalGlyph, kNoGlyph);
                EXPECT_EQ(FinalSetOf(c), rule.set);
            }
            // The set number stays out of the key, so a vowel listed under two sets for the same
            // part and final state is counted twice in the multiset and fails the check below.
            covered.insert(std::string(rule.part) + (rule.withFinal ? "+final:" : ":") + vowel);
        }
    }
    for (const std::string part : {"initial:", "initial+final:", "final+final:"}) {
        EXPECT_EQ(covered.count(part), 1u) << part << "no vowel";
        for (const char* vowel : kVowelNames) EXPECT_EQ(covered.count(part + vowel), 1u) << part << vowel;
    }
    // The 21 vowels and the missing vowel make 22 cases, for initials without a final, initials
    // with one, and finals: 66 keys. With each expected key found once above, the total rules out
    // a stray one.
    EXPECT_EQ(covered.size(), 3u * 22u);
}

}  // namespace
