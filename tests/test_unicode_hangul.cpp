// Unicode Hangul to Johab, checked against glibc's iconv (EUC-KR and JOHAB)
// and the KS X 1001 tables; UTF-8 decoding; and the --unicode text path
// against DrawString.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lcd_util/cp949.h"
#include "cells/demo.h"
#include "lcd_util/hangul.h"
#include "lcd_util/iconv_converter.h"
#include "lcd_util/johab.h"
#include "tests/panel_fixture.h"
#include "lcd_util/unicode_hangul.h"
#include "cells/unicode_text.h"

using namespace lcdsim;

namespace {

// One conversion through iconv; empty when it fails.
std::string Iconv(const char* to, const char* from, const std::string& in) {
    return IconvConverter(to, from).Convert(in).value_or("");
}

// Writes the code point least significant byte first, which is the order iconv means by UTF-32LE,
// and adds no byte order mark. U+AC00 becomes the bytes 00 AC 00 00.
std::string Utf32(char32_t cp) {
    std::string s(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) s[i] = static_cast<char>((cp >> (8 * i)) & 0xFF);
    return s;
}

// The inverse of Utf32. It takes byte 3 first and byte 0 last, shifting the earlier ones up. It
// reads s[0] to s[3] without a length check, so callers must make sure that there are four bytes.
char32_t FromUtf32(const std::string& s) {
    char32_t cp = 0;
    for (std::size_t i = 4; i-- > 0;) cp = (cp << 8) | static_cast<unsigned char>(s[i]);
    return cp;
}

// Returns 0 unless iconv gives exactly two bytes, so a failed conversion cannot pass for a
// syllable's code, which has bit 15 set. The first byte is the high one.
std::uint16_t JohabOfIconv(char32_t cp) {
    const std::string johab = Iconv("JOHAB", "UTF-32LE", Utf32(cp));
    if (johab.size() != 2) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(johab[0]) << 8 | static_cast<unsigned char>(johab[1]));
}

std::string Utf8Of(char32_t cp) { return Iconv("UTF-8", "UTF-32LE", Utf32(cp)); }

// g_ksHangul and g_johabHangul are parallel, so index i must name the same syllable in both. The
// route through iconv's EUC-KR decoder ties the two tables together without using either to check
// itself.
TEST(UnicodeToJohab, EveryKsSyllableGivesTheCodeOfItsKsBytes) {
    for (int i = 0; i < kHangulSyllableCount; ++i) {
        const std::uint16_t ks = g_ksHangul[i];
        const std::string bytes{static_cast<char>(ks >> 8), static_cast<char>(ks & 0xFF)};
        const std::string utf32 = Iconv("UTF-32LE", "EUC-KR", bytes);
        // This has to be an ASSERT: a failed conversion gives an empty string, and FromUtf32 below
        // reads four bytes.
        ASSERT_EQ(utf32.size(), 4u) << std::hex << ks;
        EXPECT_EQ(UnicodeToJohab(FromUtf32(utf32)), g_johabHangul[i]) << std::hex << ks;
    }
}

TEST(UnicodeToJohab, AllModernSyllablesMatchIconvAndNameTheirJamo) {
    std::set<std::uint16_t> codes;
    for (char32_t cp = kFirstModernSyllable; cp <= kLastModernSyllable; ++cp) {
        const auto johab = UnicodeToJohab(cp);
        ASSERT_TRUE(johab) << std::hex << std::uint32_t{cp};
        EXPECT_EQ(*johab, JohabOfIconv(cp)) << std::hex << std::uint32_t{cp};
        // The block's order of initials, vowels and finals is the bank's.
        const int offset = static_cast<int>(cp - kFirstModernSyllable);
        // A syllable's offset is (initial * 21 + vowel) * 28 + final, and 588 is 21 * 28. For 똠,
        // U+B620, the offset is 2592: initial 4, vowel 8, final 16. The index tables count
        // initials and vowels from 1, hence 5 and 9 here. Finals get no + 1, because remainder 0
        // already means that there is none.
        EXPECT_EQ(g_choIndex[InitialField(*johab)], offset / 588 + 1) << std::hex << std::uint32_t{cp};
        EXPECT_EQ(g_jungIndex[VowelField(*johab)], offset / 28 % 21 + 1) << std::hex << std::uint32_t{cp};
        EXPECT_EQ(g_jongIndex[FinalField(*johab)], offset % 28) << std::hex << std::uint32_t{cp};
        codes.insert(*johab);
    }
    // The set drops duplicates, so a full count proves that no two syllables share a code.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(kModernSyllableCount));
}

// The compatibility jamo follow the same order in Unicode and in KS X 1001, so one offset from the
// first jamo serves both. The iconv comparison confirms that each computed KS pair really is the
// same character.
TEST(UnicodeToJohab, CompatibilityJamoEqualTheirKsCounterparts) {
    for (char32_t cp = kFirstCompatJamoPoint; cp <= kLastCompatJamoPoint; ++cp) {
        const auto ks = static_cast<std::uint16_t>(kFirstCompatJamo + (cp - kFirstCompatJamoPoint));
        EXPECT_EQ(UnicodeToJohab(cp), JamoToJohab(ks)) << std::hex << std::uint32_t{cp};
        EXPECT_EQ(Iconv("UTF-8", "EUC-KR", {static_cast<char>(ks >> 8), static_cast<char>(ks & 0xFF)}), Utf8Of(cp));
    }
}

// The expected codes can be worked out by hand. 갂 is initial field 2, vowel field 3 and final
// field 3, so 0x8000 | 2 << 10 | 3 << 5 | 3 gives 0x8863. FindCode returning -1 shows that the
// code is absent from the KS table and had to be composed.
TEST(UnicodeToJohab, SyllablesOutsideKsX1001HaveTheirOwnCodes) {
    const struct {
        char32_t cp;
        std::uint16_t johab;
    } cases[] = {{U'똠', 0x99B1}, {U'햏', 0xD09D}, {U'갂', 0x8863}, {U'힣', 0xD3BD}};
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeToJohab(c.cp), c.johab) << std::hex << std::uint32_t{c.cp};
        EXPECT_EQ(FindCode(g_johabHangul, c.johab, kHangulSyllableCount), -1) << std::hex << std::uint32_t{c.cp};
    }
}

TEST(UnicodeToJohab, NothingElseHasACode) {
    // 0xABFF and 0xD7A4 lie just outside the syllable block, 0x3130 and 0x3164 just outside the
    // compatibility jamo. 0x1100 is a conjoining jamo, which is not accepted in place of a
    // compatibility one. 0xFFFFFFFF is no code point at all and would expose a range check that
    // wraps.
    for (const char32_t cp : {U'A', U'\0', char32_t{0xABFF}, char32_t{0xD7A4}, char32_t{0x3130}, char32_t{0x3164},
                              char32_t{0x1100}, char32_t{0x3000}, char32_t{0x10FFFF}, char32_t{0xFFFFFFFF}}) {
        EXPECT_FALSE(UnicodeToJohab(cp)) << std::hex << std::uint32_t{cp};
    }
}

TEST(DecodeUtf8, GivesCodePointsOrTheMaximalMalformedPart) {
    // For malformed input the length covers the bytes that could still have begun a valid
    // character, and at least one. EA B0 may start a three-byte form, so both count. After ED a
    // second byte above 9F is never valid, so ED A0 80 gives up only its first byte.
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
        int length;
        char32_t cp;
    } cases[] = {
        {"ASCII", "A", true, 1, U'A'},
        {"two bytes", "\xC3\xA9", true, 2, 0xE9},
        {"three bytes", "가", true, 3, 0xAC00},
        {"four bytes", "\xF0\x9F\x98\x80", true, 4, 0x1F600},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, 4, 0x10FFFF},
        {"trailing bytes are not read", "\xC3\xA9\x80", true, 2, 0xE9},
        {"stray continuation", "\x80", false, 1, 0},
        {"overlong two-byte lead", "\xC0\x80", false, 1, 0},
        {"overlong three-byte form", "\xE0\x80\x80", false, 1, 0},
        {"surrogate", "\xED\xA0\x80", false, 1, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 1, 0},
        {"no such lead", "\xF5\x80", false, 1, 0},
        {"truncated three", "\xEA\xB0", false, 2, 0},
        {"truncated four", "\xF0\x9F\x98", false, 3, 0},
        {"broken by ASCII", "\xEA(", false, 1, 0},
    };
    for (const auto& c : cases) {
        const Utf8Char got = DecodeUtf8(c.bytes);
        EXPECT_EQ(got.valid, c.valid) << c.name;
        EXPECT_EQ(got.length, c.length) << c.name;
        // A malformed part has no code point to compare; the zeros in those rows are only
        // placeholders.
        if (c.valid) {
            EXPECT_EQ(std::uint32_t{got.codePoint}, std::uint32_t{c.cp}) << c.name;
        }
    }
}

TEST(EncodeUtf8, EveryCodePointDecodesBackWholeAndShortest) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates have no UTF-8 form, so there is nothing to round-trip.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string bytes = EncodeUtf8(cp);
        // Two bytes carry 11 bits and three carry 16, which sets the limits at 0x800 and 0x10000.
        // U+07FF takes two bytes, U+0800 three.
        const std::size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(bytes.size(), shortest) << std::hex << std::uint32_t{cp};
        const Utf8Char back = DecodeUtf8(bytes);
        ASSERT_TRUE(back.valid) << std::hex << std::uint32_t{cp};
        ASSERT_EQ(back.length, static_cast<int>(shortest)) << std::hex << std::uint32_t{cp};
        ASSERT_EQ(std::uint32_t{back.codePoint}, std::uint32_t{cp});
    }
}

// Each of these helpers draws on a window of its own, so the returned cells come from that one
// call and can be compared as sets.
CellSet DrawnByString(const std::string& cp949, int x = 0, int y = 0) {
    LcdWnd lcd;
    lcd.DrawString(x, y, cp949.c_str());
    return LitCells(lcd);
}

CellSet DrawnByUnicode(const std::string& utf8, int x = 0, int y = 0) {
    LcdWnd lcd;
    DrawUnicodeString(lcd, x, y, utf8);
    return LitCells(lcd);
}

// Places the codes side by side from the origin, 16 cells apart, with no text decoding involved.
// This gives the composed syllables a reference that does not depend on UTF-8.
CellSet DrawnByJohab(std::initializer_list<std::uint16_t> codes) {
    LcdWnd lcd;
    int x = 0;
    for (const std::uint16_t code : codes) lcd.DrawHangulChar((x++) * 16, 0, code);
    return LitCells(lcd);
}

TEST(DrawUnicodeString, DrawsKsTextExactlyAsDrawString) {
    // The last text holds two compatibility jamo, a space and 0xC8FE, the last code of the KS
    // syllable block. The start at -5 puts part of the first character left of the panel.
    const std::string texts[] = {kDemoKoreanLine, kDemoAsciiLine, "\xA4\xA1\xA4\xD3 \xC8\xFE"};
    for (const std::string& cp949 : texts)
        for (const int x : {0, -5, 250}) EXPECT_EQ(DrawnByUnicode(Cp949ToUtf8(cp949), x, 3), DrawnByString(cp949, x, 3));
}

TEST(DrawUnicodeString, ComposesSyllablesThatTheDialogDrawsAsBoxes) {
    const std::string text = "똠햏";
    // The CP949 path must light nothing here, so whatever the Unicode path lights comes from
    // composing the syllables.
    EXPECT_TRUE(DrawnByString(Utf8ToCp949(text)).empty());
    const CellSet composed = DrawnByUnicode(text);
    EXPECT_FALSE(composed.empty());
    EXPECT_EQ(composed, DrawnByJohab({0x99B1, 0xD09D}));
}

TEST(DrawUnicodeString, OtherCharactersAndBadBytesAreBoxesOfSixteen) {
    // Each character first lit a block, so a box shows as darkened cells;
    // the A after them lands where the box widths put it.
    const struct {
        const char* name;
        std::string middle;
        int boxes;
    } cases[] = {
        {"KS symbol", "★", 1}, {"Hanja", "漢", 1}, {"emoji", "\xF0\x9F\x98\x80", 1},
        {"stray continuation", "\x80", 1}, {"surrogate", "\xED\xA0\x80", 3}, {"truncated", "\xEA\xB0", 1},
    };
    for (const auto& c : cases) {
        LcdWnd lcd;
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 8 + 16 * c.boxes; ++x) lcd.SetDot(x, y);
        DrawUnicodeString(lcd, 0, 0, "A" + c.middle + "A");
        CellSet expected;
        for (const auto& [x, y] : DrawnByString("A")) {
            expected.insert({x, y});
            // The second A follows 8 cells for the first and 16 for each box. The surrogate's
            // three bytes are three malformed parts, so it lands at 56; the truncated pair is one
            // part, so it lands at 24.
            expected.insert({x + 8 + 16 * c.boxes, y});
        }
        EXPECT_EQ(LitCells(lcd), expected) << c.name;
    }
}

TEST(DrawUnicodeString, StopsAtZeroByteAndPastTheRightEdge) {
    // The length 7 counts two three-byte syllables and the zero between them. Without it the
    // string would end at the zero and 나 would never reach the function.
    EXPECT_EQ(DrawnByUnicode(std::string("가\0나", 7)), DrawnByUnicode("가"));
    LcdWnd lcd;
    lcd.SetMatrix(16, 20, 1);
    DrawUnicodeString(lcd, 0, 0, "가나다");  // 다 would start at 32
    LcdWnd expected;
    expected.SetMatrix(16, 20, 1);
    expected.DrawString(0, 0, "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(LitCells(lcd), LitCells(expected));
}

}  // namespace
