/*
 * Checks the conversion of KS (EUC-KR) character codes to Johab from three sides: literal expected
 * values, the C library's iconv converter, and a fresh run of the table generator. The tests
 * mostly go through a small wrapper that calls KsToJohab on two input bytes and packs the byte
 * count and output into one value. Further tests take the lower layers alone: the code search, the
 * two parallel syllable tables and the jamo mapping. Tests that use the C library converter first
 * assert that it opened, so a system without it fails them instead of passing unchecked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "lcd_util/hex.h"
#include "lcd_util/iconv_converter.h"
#include "lcd_util/johab.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace {

// Many checks compare these four-digit strings instead of the numbers, so that a failure prints
// the codes in hexadecimal.
std::string Hex(std::uint16_t value) { return HexCode(value, 4); }

// The C library's own EUC-KR to Johab converter, as an oracle that shares
// nothing with the tables under test.
class LibcJohab {
public:
    bool Ready() const { return m_iconv.Usable(); }

    // The two output bytes (big-endian) of one two-byte character, or nothing
    // when the converter rejects the pair or turns it into something else.
    std::optional<std::uint16_t> Convert(std::uint16_t ks) {
        // The length is passed explicitly because the trail byte may be zero: 0xB000 must reach
        // the converter as two bytes, not as a string that ends after 0xB0.
        const char in[2] = {static_cast<char>(ks >> 8), static_cast<char>(ks & 0xFF)};
        const auto out = m_iconv.Convert({in, sizeof in});
        if (!out || out->size() != 2) return std::nullopt;
        // The casts to unsigned char matter where char is signed: a low byte of 0xA1 would
        // otherwise widen to a negative int and its sign bits would overwrite the high byte.
        return static_cast<std::uint16_t>(static_cast<unsigned char>((*out)[0]) << 8 |
                                          static_cast<unsigned char>((*out)[1]));
    }

    // Johab puts Hangul under lead bytes 0x84..0xD3 and symbols and Hanja
    // above; below that region nothing is Hangul, so it is the blank code.
    std::uint16_t ExpectedJohab(std::uint16_t ks) {
        // A rejected pair and a result outside the Hangul leads end the same way. A Hanja that
        // converts to a lead of 0xE0 or above is therefore expected as blank, just like a pair the
        // converter refuses.
        const auto johab = Convert(ks);
        if (johab && (*johab >> 8) >= 0x84 && (*johab >> 8) <= 0xD3) return *johab;
        return kBlankJohab;
    }

private:
    // The target encoding comes first and the source second, the same order as iconv_open.
    IconvConverter m_iconv{"JOHAB", "EUC-KR"};
};

// What one KsToJohab call did: its return value, which is the number of input bytes used, and both
// output bytes packed high byte first.
struct Conversion {
    int taken;
    std::uint16_t out;  // out[0] * 256 + out[1]
};

// Fills the output before each call, so a byte that was not written can be seen. Converting 0x41
// writes one byte and the packed result reads 0x41EE.
constexpr unsigned char kUntouched = 0xEE;

Conversion Convert(unsigned char lead, unsigned char trail) {
    const unsigned char in[2] = {lead, trail};
    unsigned char out[2] = {kUntouched, kUntouched};
    const int taken = KsToJohab(out, in);
    return {taken, static_cast<std::uint16_t>((out[0] << 8) | out[1])};
}

Conversion Convert(std::uint16_t ks) { return Convert(static_cast<unsigned char>(ks >> 8), static_cast<unsigned char>(ks & 0xFF)); }

// Calls visit for the 128 * 256 = 32768 pairs whose lead has the top bit set, including trails
// that are never valid. The counters are unsigned int because an 8-bit counter would wrap from
// 0xFF to 0 and the loop would not end.
template <typename Visit>
void ForEveryTwoByteInput(Visit visit) {
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0x00; trail <= 0xFF; ++trail) visit(KsCode(lead, trail));
    }
}

TEST(KsToJohab, EdgeCases) {
    struct Case {
        const char* what;
        unsigned char in[2];
        int taken;
        std::uint16_t out;  // an ASCII conversion keeps kUntouched in the low byte
    };
    // The first three rows put a second byte behind an ASCII one to show that it is neither
    // consumed nor converted. The rest must take two bytes even when the pair is invalid, so a bad
    // trail such as 0x41 or 0x00 is swallowed with its lead.
    const Case cases[] = {
        {"ASCII A, syllable lead after it", {0x41, 0xB0}, 1, 0x41EE},
        {"NUL", {0x00, 0xA1}, 1, 0x00EE},
        {"DEL, the last ASCII byte", {0x7F, 0x41}, 1, 0x7FEE},
        {"first syllable", {0xB0, 0xA1}, 2, 0x8861},
        {"second syllable", {0xB0, 0xA2}, 2, 0x8862},
        {"last syllable", {0xC8, 0xFE}, 2, 0xD3B7},
        {"jamo initial form", {0xA4, 0xA1}, 2, 0x8841},
        {"jamo final-only cluster", {0xA4, 0xA3}, 2, 0x8444},
        {"first jamo vowel", {0xA4, 0xBF}, 2, 0x8461},
        {"last compatibility jamo", {0xA4, 0xD3}, 2, 0x87A1},
        {"Hangul filler", {0xA4, 0xD4}, 2, kBlankJohab},
        {"first archaic jamo", {0xA4, 0xD5}, 2, kBlankJohab},
        {"ideographic space", {0xA1, 0xA1}, 2, kBlankJohab},
        {"first Hanja", {0xCA, 0xA1}, 2, kBlankJohab},
        {"last Hanja", {0xFD, 0xFE}, 2, kBlankJohab},
        {"CP949 extension syllable", {0x8C, 0x63}, 2, kBlankJohab},
        {"syllable lead, ASCII trail", {0xB0, 0x41}, 2, kBlankJohab},
        {"syllable lead, terminator as trail", {0xB0, 0x00}, 2, kBlankJohab},
        {"trail just below the block", {0xB0, 0xA0}, 2, kBlankJohab},
        {"trail just above the block", {0xC8, 0xFF}, 2, kBlankJohab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Conversion got = Convert(c.in[0], c.in[1]);
        EXPECT_EQ(got.taken, c.taken);
        EXPECT_EQ(Hex(got.out), Hex(c.out));
    }
}

TEST(KsToJohab, UnknownTwoByteCodesGiveTheBlankCode) {
    struct Range {
        const char* what;
        // All four bounds are inclusive and span a rectangle of leads by trails: the symbols row
        // covers 3 leads * 94 trails = 282 codes.
        unsigned firstLead, lastLead, firstTrail, lastTrail;
    };
    const Range ranges[] = {
        {"Hangul filler", 0xA4, 0xA4, 0xD4, 0xD4},
        {"archaic jamo", 0xA4, 0xA4, 0xD5, 0xFE},
        {"symbols", 0xA1, 0xA3, 0xA1, 0xFE},
        {"Latin, Greek, Kana, Cyrillic rows", 0xA5, 0xAF, 0xA1, 0xFE},
        {"user-defined row", 0xC9, 0xC9, 0xA1, 0xFE},
        {"Hanja", 0xCA, 0xFD, 0xA1, 0xFE},
        {"CP949 extension rows", 0x81, 0xA0, 0x41, 0xFE},
        {"CP949 extension in KS rows", 0xA1, 0xC6, 0x41, 0xA0},
        {"ASCII trail", 0x80, 0xFF, 0x01, 0x7F},
        {"terminator as trail", 0x80, 0xFF, 0x00, 0x00},
        {"trail 0xFF", 0x80, 0xFF, 0xFF, 0xFF},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.what);
        int wrong = 0;
        for (unsigned lead = r.firstLead; lead <= r.lastLead; ++lead) {
            for (unsigned trail = r.firstTrail; trail <= r.lastTrail; ++trail) {
                const Conversion got = Convert(KsCode(lead, trail));
                if (got.taken != 2 || got.out != kBlankJohab) {
                    // Only the first five bad codes of a range are printed, but counting goes on,
                    // so the check after the loops reports the full number.
                    if (++wrong <= 5) ADD_FAILURE() << Hex(KsCode(lead, trail)) << " -> " << Hex(got.out);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(KsToJohab, AgreesWithLibcOnEveryTwoByteInput) {
    LibcJohab libc;
    ASSERT_TRUE(libc.Ready()) << "no EUC-KR to JOHAB converter in the C library";
    // Mismatches are collected so that a broad fault gives one message with a count and a first
    // example, not thousands of failures.
    std::vector<std::string> wrong;
    ForEveryTwoByteInput([&](std::uint16_t ks) {
        const Conversion got = Convert(ks);
        const std::uint16_t expected = libc.ExpectedJohab(ks);
        if (got.taken != 2 || got.out != expected) {
            wrong.push_back(Hex(ks) + " -> " + Hex(got.out) + ", expected " + Hex(expected));
        }
    });
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << wrong.front();
}

// The composer's domain is initial fields 0-23.
TEST(KsToJohab, EveryResultHasAnAssignedInitialField) {
    ForEveryTwoByteInput([](std::uint16_t ks) {
        // An ASSERT inside the lambda returns from the lambda only, so the remaining codes are
        // still visited after a failure. The bounds 1 and 20 follow from the lead bytes: 0x8444
        // has 1 in the five bits below the top bit, and 0xD3B7 has 20.
        const Conversion got = Convert(ks);
        ASSERT_NE(got.out & kJohabMarkBit, 0) << Hex(ks);
        ASSERT_GE(InitialField(got.out), 1) << Hex(ks);
        ASSERT_LE(InitialField(got.out), 20) << Hex(ks);
    });
}

TEST(FindCode, EmptyTableReadsNothing) {
    // With a count of zero the result must be -1 before the table is touched, since the pointer is
    // null. The low, middle and high keys would steer a search in different directions.
    EXPECT_EQ(FindCode(nullptr, 0x0000, 0), -1);
    EXPECT_EQ(FindCode(nullptr, 0xB0A1, 0), -1);
    EXPECT_EQ(FindCode(nullptr, 0xFFFF, 0), -1);
}

// Entries above 0x7FFF sort below the others if compared as signed values.
TEST(FindCode, ComparesAsUnsigned) {
    const std::uint16_t table[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
    const int count = static_cast<int>(std::size(table));
    for (int i = 0; i < count; ++i) EXPECT_EQ(FindCode(table, table[i], count), i) << Hex(table[i]);
    // Each absent value sits right beside an entry, so a search that settles for the nearest
    // neighbour fails here.
    for (const std::uint16_t absent : std::initializer_list<std::uint16_t>{0x0002, 0x7FFE, 0x8002, 0xFFFD}) {
        EXPECT_EQ(FindCode(table, absent, count), -1) << Hex(absent);
    }
}

// Off-by-one faults in the bounds show at particular lengths, so try them all.
TEST(FindCode, FindsEveryEntryAndNothingElseAtEveryLength) {
    // Holds the 20 odd numbers 1 to 39, which leaves an even number missing below, between and
    // above the entries.
    std::vector<std::uint16_t> odd;
    for (std::uint16_t v = 1; v < 40; v += 2) odd.push_back(v);
    for (int count = 1; count <= static_cast<int>(odd.size()); ++count) {
        SCOPED_TRACE("count " + std::to_string(count));
        for (int i = 0; i < count; ++i) EXPECT_EQ(FindCode(odd.data(), odd[static_cast<std::size_t>(i)], count), i);
        for (std::uint16_t even = 0; even <= 40; even += 2) EXPECT_EQ(FindCode(odd.data(), even, count), -1) << even;
        // The next entry exists in memory but lies past the count. With count 3 the table is 1, 3,
        // 5, and a search for 7 must give -1 although odd[3] holds it. At full length there is no
        // such entry to index.
        if (count < static_cast<int>(odd.size())) {
            EXPECT_EQ(FindCode(odd.data(), odd[static_cast<std::size_t>(count)], count), -1);
        }
    }
}

TEST(FindCode, SyllableTable) {
    for (int i = 0; i < kHangulSyllableCount; ++i) {
        ASSERT_EQ(FindCode(g_ksHangul, g_ksHangul[i], kHangulSyllableCount), i) << Hex(g_ksHangul[i]);
    }
    // These keys fall below the block, in the gaps between rows (0xB0FF and 0xB1A0 lie between
    // 0xB0FE and 0xB1A1), and above it.
    for (const std::uint16_t absent :
         std::initializer_list<std::uint16_t>{0x0000, 0xA4A1, 0xB0A0, 0xB0FF, 0xB1A0, 0xC8A0, 0xC8FF, 0xFFFF}) {
        EXPECT_EQ(FindCode(g_ksHangul, absent, kHangulSyllableCount), -1) << Hex(absent);
    }
}

TEST(SyllableTables, KsCodesAreTheBlockRowByRow) {
    std::vector<std::uint16_t> block;
    for (unsigned lead = 0xB0; lead <= 0xC8; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) block.push_back(KsCode(lead, trail));
    }
    // 25 leads * 94 trails = 2350 codes. The size is asserted first because the next line reads
    // that many entries from the table.
    ASSERT_EQ(block.size(), static_cast<std::size_t>(kHangulSyllableCount));
    EXPECT_EQ(std::vector<std::uint16_t>(g_ksHangul, g_ksHangul + kHangulSyllableCount), block);
}

// Strict order also rules out duplicates. The Johab table can ascend along with the KS one because
// both encodings list the syllables in the same order.
TEST(SyllableTables, BothAscendStrictly) {
    for (int i = 1; i < kHangulSyllableCount; ++i) {
        ASSERT_LT(g_ksHangul[i - 1], g_ksHangul[i]) << "entry " << i;
        ASSERT_LT(g_johabHangul[i - 1], g_johabHangul[i]) << "entry " << i;
    }
}

TEST(SyllableTables, JohabEnds) {
    const std::vector<std::uint16_t> first(g_johabHangul, g_johabHangul + 4);
    const std::vector<std::uint16_t> last(g_johabHangul + kHangulSyllableCount - 3, g_johabHangul + kHangulSyllableCount);
    // The gaps are real: 0x8863 and 0x8864 are valid Johab syllables that have no code in the KS
    // block, so the table steps from 0x8862 to 0x8865.
    EXPECT_EQ(first, (std::vector<std::uint16_t>{0x8861, 0x8862, 0x8865, 0x8868}));  // 가 각 간 갇
    EXPECT_EQ(last, (std::vector<std::uint16_t>{0xD3B3, 0xD3B5, 0xD3B7}));           // 힙 힛 힝
}

TEST(SyllableTables, EveryEntryAgreesWithLibc) {
    LibcJohab libc;
    ASSERT_TRUE(libc.Ready()) << "no EUC-KR to JOHAB converter in the C library";
    for (int i = 0; i < kHangulSyllableCount; ++i) {
        // Calls Convert and not ExpectedJohab, so a syllable the C library cannot convert fails
        // the test instead of turning into the blank code. Entry i of both tables must be the same
        // syllable.
        const auto expected = libc.Convert(g_ksHangul[i]);
        ASSERT_TRUE(expected.has_value()) << Hex(g_ksHangul[i]);
        EXPECT_EQ(Hex(g_johabHangul[i]), Hex(*expected)) << "KS " << Hex(g_ksHangul[i]);
    }
}

// The two vectors run in parallel: johab[i] is the expected code for ks[i].
struct JamoGroup {
    const char* what;
    std::vector<std::uint16_t> ks;
    std::vector<std::uint16_t> johab;
};

// Grouped by the field each jamo occupies, as the annex lists them.
const std::vector<JamoGroup>& CompatJamoGroups() {
    // Each group steps through one bit field. Initial consonants rise by 0x400 (0x8841, 0x8C41),
    // vowels by 0x20 (0x8461, 0x8481) and finals by 1. Vowel codes jump from 0x84E1 to 0x8541
    // because the two medial values between them are unassigned.
    static const std::vector<JamoGroup> groups = {
        {"consonants in initial form (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ)",
         {0xA4A1, 0xA4A2, 0xA4A4, 0xA4A7, 0xA4A8, 0xA4A9, 0xA4B1, 0xA4B2, 0xA4B3, 0xA4B5,
          0xA4B6, 0xA4B7, 0xA4B8, 0xA4B9, 0xA4BA, 0xA4BB, 0xA4BC, 0xA4BD, 0xA4BE},
         {0x8841, 0x8C41, 0x9041, 0x9441, 0x9841, 0x9C41, 0xA041, 0xA441, 0xA841, 0xAC41,
          0xB041, 0xB441, 0xB841, 0xBC41, 0xC041, 0xC441, 0xC841, 0xCC41, 0xD041}},
        {"final-only clusters (ㄳ ㄵ ㄶ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅄ)",
         {0xA4A3, 0xA4A5, 0xA4A6, 0xA4AA, 0xA4AB, 0xA4AC, 0xA4AD, 0xA4AE, 0xA4AF, 0xA4B0, 0xA4B4},
         {0x8444, 0x8446, 0x8447, 0x844A, 0x844B, 0x844C, 0x844D, 0x844E, 0x844F, 0x8450, 0x8454}},
        {"vowels (ㅏ .. ㅣ)",
         {0xA4BF, 0xA4C0, 0xA4C1, 0xA4C2, 0xA4C3, 0xA4C4, 0xA4C5, 0xA4C6, 0xA4C7, 0xA4C8, 0xA4C9,
          0xA4CA, 0xA4CB, 0xA4CC, 0xA4CD, 0xA4CE, 0xA4CF, 0xA4D0, 0xA4D1, 0xA4D2, 0xA4D3},
         {0x8461, 0x8481, 0x84A1, 0x84C1, 0x84E1, 0x8541, 0x8561, 0x8581, 0x85A1, 0x85C1, 0x85E1,
          0x8641, 0x8661, 0x8681, 0x86A1, 0x86C1, 0x86E1, 0x8741, 0x8761, 0x8781, 0x87A1}},
    };
    return groups;
}

TEST(JamoToJohab, CompatibilityJamoTakeTheirAnnexCodes) {
    std::size_t covered = 0;
    for (const JamoGroup& group : CompatJamoGroups()) {
        SCOPED_TRACE(group.what);
        ASSERT_EQ(group.ks.size(), group.johab.size());
        for (std::size_t i = 0; i < group.ks.size(); ++i) {
            EXPECT_EQ(Hex(JamoToJohab(group.ks[i])), Hex(group.johab[i])) << "KS " << Hex(group.ks[i]);
            // The same code goes through KsToJohab as well, which shows that the byte-level entry
            // point yields the same jamo codes.
            EXPECT_EQ(Hex(Convert(group.ks[i]).out), Hex(group.johab[i])) << "KS " << Hex(group.ks[i]);
        }
        covered += group.ks.size();
    }
    // 19 initials + 11 clusters + 21 vowels = 51, so a row lost from the lists above is noticed.
    EXPECT_EQ(covered, static_cast<std::size_t>(kCompatJamoCount));
}

TEST(JamoToJohab, CompatibilityJamoAgreeWithLibc) {
    LibcJohab libc;
    ASSERT_TRUE(libc.Ready()) << "no EUC-KR to JOHAB converter in the C library";
    for (std::uint16_t ks = kFirstCompatJamo; ks <= kLastCompatJamo; ++ks) {
        const auto expected = libc.Convert(ks);
        ASSERT_TRUE(expected.has_value()) << Hex(ks);
        EXPECT_EQ(Hex(JamoToJohab(ks)), Hex(*expected)) << "KS " << Hex(ks);
    }
}

TEST(JamoToJohab, EveryOtherCodeIsBlank) {
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and loop
    // forever. Syllables such as 0xB0A1 are included: this function must leave them blank.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        if (code >= kFirstCompatJamo && code <= kLastCompatJamo) continue;
        ASSERT_EQ(JamoToJohab(static_cast<std::uint16_t>(code)), kBlankJohab) << Hex(static_cast<std::uint16_t>(code));
    }
}

// The syllable tables are committed output of gen_johab: what the generator
// writes today must be that file to the byte.
TEST(KsHangulTable, IsWhatGenJohabWrites) {
    const testsupport::ScratchDir dir("lcdsim-gen-johab");
    ASSERT_FALSE(dir.Path().empty());
    // The relative output name is resolved in the scratch directory, so the run does not overwrite
    // the committed table.
    ASSERT_EQ(testsupport::RunProgram(LCDSIM_GEN_JOHAB, {"table.cpp"}, dir.Path()), 0);
    const std::string generated = testsupport::ReadFile(dir / "table.cpp");
    const std::string committed = testsupport::ReadFile(LCDSIM_KS_HANGUL_TABLE);
    // Two empty strings would compare equal, so an empty committed file has to fail before the
    // comparison.
    ASSERT_FALSE(committed.empty()) << LCDSIM_KS_HANGUL_TABLE;
    // Compares inside EXPECT_TRUE so that a failure prints the first differing line and not both
    // whole files.
    EXPECT_TRUE(generated == committed)
        << testsupport::FirstDifferentLine(committed, generated)
        << "\nrun: gen_johab lcd_util/ks_hangul_table.cpp";
}

}  // namespace
