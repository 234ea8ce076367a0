// Hexadecimal numbers as messages, tables and the composition view write
// them: upper-case digits, padded with zeros to at least `digits`.
// Header-only, so that the build-time generators can use it.
#pragma once

#include <cstdio>
#include <string>

inline std::string HexDigits(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// With the 0x prefix: HexCode(0xB0A1, 4) is "0xB0A1".
inline std::string HexCode(unsigned value, int digits) { return "0x" + HexDigits(value, digits); }
