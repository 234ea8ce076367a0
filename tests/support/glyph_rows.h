// A glyph's bytes drawn back as the font text sources draw it, so the
// tests can compare generated tables with text art.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lcd_util/fonts.h"

using namespace lcdsim;

namespace testsupport {

// kGlyphRows rows of `width` cells, '#' lit and '.' dark: the inverse of
// fontsrc::PackGlyph. bytes.size() must be 2 * width.
inline std::vector<std::string> UnpackGlyph(std::span<const std::uint8_t> bytes, int width) {
    const auto columns = static_cast<std::size_t>(width);
    std::vector<std::string> rows(kGlyphRows, std::string(columns, '.'));
    for (std::size_t row = 0; row < kGlyphRows; ++row) {
        const std::size_t band = row / kBandRows;
        for (std::size_t col = 0; col < columns; ++col) {
            if (((bytes[band * columns + col] >> (row % kBandRows)) & 1) != 0) rows[row][col] = '#';
        }
    }
    return rows;
}

}  // namespace testsupport
