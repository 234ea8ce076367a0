// Frames kept as C source: X bitmaps (XBM, X11's and X10's) and byte
// arrays as firmware keeps them. Both are read as C: comments anywhere,
// preprocessor lines, numbers in hexadecimal (0x), octal (leading 0) or
// decimal, a trailing comma in the list. Errors give the line and column
// (both from 1) of what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lcdsim::formats {

struct CArrayFrame {
    std::int64_t cols = 0;
    std::int64_t rows = 0;
    // XBM: rows of ceil(cols / 8) bytes, bit 0 the leftmost cell (X10's
    // 16-bit words already split into such rows). C: the array's bytes.
    std::vector<std::uint8_t> bytes;
    std::string error;  // "line L, column C: expected ...", when the source is refused
    bool ok = false;
};

// An X bitmap as X11 reads one: `#define NAME_width W` and `NAME_height H`
// (hotspot defines and any others allowed, in any order before the bits),
// then `static [unsigned] char NAME_bits[] = { ... };` or X10's
// `static short NAME_bits[] = { ... };`. A file holding two bitmaps gives
// the first, as X11 does.
CArrayFrame ParseXbmSource(std::string_view text);

// The first array initialised with a list in C source, with the
// qualifiers and attributes firmware uses (static, const, unsigned char,
// uint8_t, PROGMEM, __attribute__((...)), a size in the brackets or none);
// each element a byte (0 to 255). A size in the brackets larger than the
// list pads it with zero bytes, as C does. `cols` and `rows` come from
// lcdsim-render's own header comment ("NAME: W x H cells, layout
// "pages"") when the source has one, else they stay -1.
CArrayFrame ParseCArraySource(std::string_view text);

}  // namespace formats
