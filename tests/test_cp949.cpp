// UTF-8 <-> CP949 through glibc's iconv: round trips, the characters CP949
// lacks, and malformed input in both directions; the iconv converter's
// all-or-nothing contract.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lcd_util/cp949.h"
#include "lcd_util/iconv_converter.h"
#include "lcd_util/unicode_hangul.h"

using namespace lcdsim;

namespace {

const std::string kUnmappable = kCp949Unmappable;
const std::string kReplacement = "\xEF\xBF\xBD";

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::string cp949;
};

TEST(Cp949, ConvertsBothWaysForEveryKindOfCharacter) {
    const RoundTrip cases[] = {
        {"empty", "", ""},
        {"ASCII", "Hello, world! ~{}\\", "Hello, world! ~{}\\"},
        {"first KS X 1001 syllable", "가", "\xB0\xA1"},
        {"last KS X 1001 syllable", "힝", "\xC8\xFE"},
        {"compatibility jamo", "ㄱㅎㅏㅣ", "\xA4\xA1\xA4\xBE\xA4\xBF\xA4\xD3"},
        {"reference mark", "※", "\xA1\xD8"},
        {"black star", "★", "\xA1\xDA"},
        {"circled one", "①", "\xA8\xE7"},
        {"middle dot", "·", "\xA1\xA4"},
        {"ideographic space", "\u3000", "\xA1\xA1"},
        {"extension syllable, not in KS X 1001", "똠", "\x8C\x63"},
        {"extension syllable with an ASCII-range trail", "갂", "\x81\x41"},
        {"mixed", "1.가-a 똠", "1.\xB0\xA1-a \x8C\x63"},
        {"NUL passes through", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(Utf8ToCp949(c.utf8), c.cp949) << c.name;
        EXPECT_EQ(Cp949ToUtf8(c.cp949), c.utf8) << c.name;
    }
}

TEST(Cp949, EveryAsciiByteIsItself) {
    for (int b = 0; b < 0x80; ++b) {
        const std::string s(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp949(s), s) << b;
        EXPECT_EQ(Cp949ToUtf8(s), s) << b;
    }
}

// CP949 holds all 11172 modern syllables: the 2350 of KS X 1001 in their
// EUC-KR places and the rest in the extension.
TEST(Cp949, EveryModernSyllableHasItsOwnTwoByteCode) {
    std::set<std::string> codes;
    int inKsBlock = 0;
    for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
        const std::string cp = Utf8ToCp949(EncodeUtf8(c));
        ASSERT_EQ(cp.size(), 2u) << std::hex << static_cast<unsigned>(c);
        ASSERT_NE(cp, kUnmappable);
        ASSERT_EQ(Cp949ToUtf8(cp), EncodeUtf8(c));
        codes.insert(cp);
        const auto lead = static_cast<unsigned char>(cp[0]);
        const auto trail = static_cast<unsigned char>(cp[1]);
        if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1) ++inKsBlock;
    }
    EXPECT_EQ(codes.size(), 11172u);
    EXPECT_EQ(inKsBlock, 2350);
}

// Every two-byte code with a character converts to it and back.
TEST(Cp949, EveryAssignedTwoByteCodeRoundTrips) {
    int assigned = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const std::string cp{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = Cp949ToUtf8(cp);
            if (utf8.find(kReplacement) != std::string::npos) continue;
            ++assigned;
            ASSERT_EQ(Utf8ToCp949(utf8), cp) << std::hex << lead << " " << trail;
        }
    }
    // The 8822 extension syllables and the 8226 characters of KS X 1001 (the
    // 8224 of 1987, the euro sign and the registered sign).
    EXPECT_EQ(assigned, 8822 + 8226);
}

TEST(Cp949, CharactersWithoutACodeBecomeTheBlankPair) {
    const RoundTrip cases[] = {
        {"emoji", "😀", kUnmappable},
        {"conjoining jamo", "\u1100", kUnmappable},
        {"replacement character", kReplacement, kUnmappable},
        {"between ASCII", "a😀b\u1100c", "a" + kUnmappable + "b" + kUnmappable + "c"},
        {"after a syllable", "가\u1100", "\xB0\xA1" + kUnmappable},
    };
    for (const RoundTrip& c : cases) {
        EXPECT_EQ(Utf8ToCp949(c.utf8), c.cp949) << c.name;
        std::size_t bad = 99;
        EXPECT_EQ(Utf8ToCp949Strict(c.utf8, &bad), c.cp949) << c.name;
        EXPECT_EQ(bad, 99u) << c.name;
    }
}

struct Malformed {
    const char* name;
    std::string utf8;
    std::size_t offset;   // of the first malformed sequence
    std::string lenient;  // what Utf8ToCp949 makes of it
};

TEST(Cp949, MalformedUtf8IsReportedStrictlyAndReplacedLeniently) {
    const std::string u = kUnmappable;
    const Malformed cases[] = {
        {"stray continuation", "\x80", 0, u},
        {"truncated at the end", "a\xC3", 1, "a" + u},
        {"truncated before ASCII", "a\xE2\x82z", 1, "a" + u + "z"},
        {"overlong slash", "ab\xC0\xAF", 2, "ab" + u + u},
        {"overlong three-byte", "\xE0\x80\xAF", 0, u + u + u},
        {"surrogate", "\xED\xA0\x80", 0, u + u + u},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, u + u + u + u},
        {"five-byte form", "\xF8\x88\x80\x80\x80", 0, u + u + u + u + u},
        {"invalid byte after a syllable", "가\xFF", 3, "\xB0\xA1" + u},
        {"lone lead byte of a syllable", "\xEA\xB0", 0, u},
    };
    for (const Malformed& c : cases) {
        std::size_t bad = 99;
        EXPECT_EQ(Utf8ToCp949Strict(c.utf8, &bad), std::nullopt) << c.name;
        EXPECT_EQ(bad, c.offset) << c.name;
        EXPECT_EQ(FindMalformedUtf8(c.utf8), c.offset) << c.name;
        EXPECT_EQ(Utf8ToCp949(c.utf8), c.lenient) << c.name;
    }
    EXPECT_EQ(Utf8ToCp949Strict("\x80", nullptr), std::nullopt);
    EXPECT_EQ(FindMalformedUtf8("가😀\U0010FFFF"), std::nullopt);
}

TEST(Cp949, InvalidCp949BecomesReplacementCharacters) {
    const RoundTrip cases[] = {
        {"0x80 is no lead", kReplacement, "\x80"},
        {"0xFF is no lead", kReplacement + "a", "\xFF" "a"},
        {"lone lead at the end", "a" + kReplacement, "a\xB0"},
        {"unassigned pair counts as one", kReplacement + "b", "\xA2\xE8" "b"},
        {"ASCII after a lead it cannot trail survives", kReplacement + "A", "\xC7" "A"},
        {"blank after a lead survives", kReplacement + " 가", "\xB0 \xB0\xA1"},
    };
    for (const RoundTrip& c : cases) EXPECT_EQ(Cp949ToUtf8(c.cp949), c.utf8) << c.name;
}

// A failed conversion leaves the output as it was and the descriptor ready
// for the next one; output longer than the converter's buffer arrives whole.
// The tables (ASCII, KS X 1001's syllables and jamo) against iconv, for
// every code point of the Basic Multilingual Plane and the planes above,
// alone and between others, and for malformed bytes among them.
TEST(Cp949, TheTablesAgreeWithIconvForEveryCodePoint) {
    std::string all, mismatches;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp > 0xFFFF && cp % 97 != 0) continue;  // the planes above hold nothing CP949 has
        const std::string one = EncodeUtf8(cp);
        all += one;
        if (Utf8ToCp949(one) != Utf8ToCp949ByIconv(one) && mismatches.size() < 200)
            mismatches += " U+" + std::to_string(static_cast<unsigned long>(cp));
    }
    EXPECT_EQ(mismatches, "");
    EXPECT_EQ(Utf8ToCp949(all), Utf8ToCp949ByIconv(all));
    for (const char* mixed : {"A\xFF가\xE0\x80한\xEA", "€가★\xC0\xAF똠ㄱ漢", "\xED\xA0\x80가", "가\xF4\x90"}) {
        SCOPED_TRACE(mixed);
        EXPECT_EQ(Utf8ToCp949(mixed), Utf8ToCp949ByIconv(mixed));
    }
}

TEST(IconvConverter, ConvertsAllOrNothing) {
    IconvConverter toCp949("CP949", "UTF-8");
    ASSERT_TRUE(toCp949.Usable());
    std::string out = "kept";
    EXPECT_FALSE(toCp949.ConvertAll("\xEA\xB0\x80" "\xF0\x9F\x98\x80", out)) << "U+1F600 has no CP949 code";
    EXPECT_FALSE(toCp949.ConvertAll("\xEA\xB0", out)) << "a truncated sequence";
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(toCp949.ConvertAll("\xEA\xB0\x80", out));
    EXPECT_EQ(out, "kept\xB0\xA1");

    std::string many;
    for (int i = 0; i < 5000; ++i) many += "\xEA\xB0\x80";
    const auto converted = toCp949.Convert(many);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->size(), 10000u);
    EXPECT_EQ(converted->substr(9998), "\xB0\xA1");

    IconvConverter missing("NO-SUCH-ENCODING", "UTF-8");
    EXPECT_FALSE(missing.Usable());
    EXPECT_FALSE(missing.Convert("a").has_value());
}

}  // namespace
