// Hexadecimal numbers as messages, tables and the composition view write
// them: upper-case digits, padded with zeros to at least `digits`; and
// single digits read back. Header-only, so that the build-time generators
// can use it.
#pragma once

#include <cstdio>
#include <string>

namespace lcdsim {

inline std::string HexDigits(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// With the 0x prefix: HexCode(0xB0A1, 4) is "0xB0A1".
inline std::string HexCode(unsigned value, int digits) { return "0x" + HexDigits(value, digits); }

// The value of one hexadecimal digit in either case; -1 for any other
// character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace lcdsim
