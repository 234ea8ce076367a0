/*
 * Turns one KS character at a time into Johab form. A two-byte code is looked up by binary search
 * among the Hangul syllables, then by position among the standalone jamo, and becomes the blank
 * code when neither has it. The jamo table is checked at compile time.
 */
#include "lcd_util/johab.h"

#include <array>

namespace lcdsim {

namespace {

// KS order: 0xA4A1 ㄱ .. 0xA4BE ㅎ, then 0xA4BF ㅏ .. 0xA4D3 ㅣ.
constexpr std::array<std::uint16_t, kCompatJamoCount> kCompatJamoJohab = {
    0x8841, 0x8C41, 0x8444, 0x9041, 0x8446, 0x8447, 0x9441, 0x9841, 0x9C41, 0x844A,  // ㄱㄲㄳㄴㄵㄶㄷㄸㄹㄺ
    0x844B, 0x844C, 0x844D, 0x844E, 0x844F, 0x8450, 0xA041, 0xA441, 0xA841, 0x8454,  // ㄻㄼㄽㄾㄿㅀㅁㅂㅃㅄ
    0xAC41, 0xB041, 0xB441, 0xB841, 0xBC41, 0xC041, 0xC441, 0xC841, 0xCC41, 0xD041,  // ㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ
    0x8461, 0x8481, 0x84A1, 0x84C1, 0x84E1, 0x8541, 0x8561, 0x8581, 0x85A1, 0x85C1,  // ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘ
    0x85E1, 0x8641, 0x8661, 0x8681, 0x86A1, 0x86C1, 0x86E1, 0x8741, 0x8761, 0x8781,  // ㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢ
    0x87A1,                                                                          // ㅣ
};

constexpr int FieldsAtFill(std::uint16_t johab) {
    return (InitialField(johab) == kInitialFill) + (VowelField(johab) == kVowelFill) +
           (FinalField(johab) == kFinalFill);
}

// A jamo standing alone fills every field but its own.
constexpr bool EveryEntryNamesOneJamo() {
    for (const std::uint16_t johab : kCompatJamoJohab) {
        if ((johab & kJohabMarkBit) == 0 || FieldsAtFill(johab) != 2) return false;
    }
    return true;
}
static_assert(EveryEntryNamesOneJamo());

}  // namespace

// The table must be in ascending order. Each round drops mid itself from the range, so the loop
// ends; a count of 0 gives -1 at once.
int FindCode(const std::uint16_t* table, std::uint16_t key, int count) {
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;  // floor((lo + hi) / 2) without overflow
        if (table[mid] < key) {
            lo = mid + 1;
        } else if (table[mid] > key) {
            hi = mid - 1;
        } else {
            return mid;
        }
    }
    return -1;
}

std::uint16_t JamoToJohab(std::uint16_t code) {
    if (code < kFirstCompatJamo || code > kLastCompatJamo) return kBlankJohab;
    // The codes are consecutive, so the offset is the index: 0xA4BF - 0xA4A1 = 30 gives 0x8461, ㅏ.
    return kCompatJamoJohab[code - kFirstCompatJamo];
}

// Returns the bytes consumed, which equal the bytes written, so a caller can advance both pointers
// by it.
int KsToJohab(unsigned char* out, const unsigned char* in) {
    const unsigned char lead = in[0];
    // in[1] is read only past this test: a lead byte with the high bit set needs a second byte
    // behind it.
    if ((lead & 0x80) == 0) {
        out[0] = lead;
        return 1;
    }
    const std::uint16_t key = KsCode(lead, in[1]);
    const int index = FindCode(g_ksHangul, key, kHangulSyllableCount);
    const std::uint16_t johab = index != -1 ? g_johabHangul[index] : JamoToJohab(key);
    out[0] = static_cast<unsigned char>(johab >> 8);
    out[1] = static_cast<unsigned char>(johab & 0xFF);
    return 2;
}

}  // namespace lcdsim
