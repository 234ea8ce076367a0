/*
 * Writes the matrix as a raw PBM: a text header, then rows of packed bits, each padded to a whole
 * byte.
 */
#include "writers.h"

namespace render {

std::string FormatPbm(const LcdWnd& lcd) {
    std::string out = "P4\n" + std::to_string(lcd.Cols()) + " " + std::to_string(lcd.Rows()) + "\n";
    // Rounds up, so 10 columns take 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(lcd.Cols()) + 7) / 8;
    for (std::int32_t y = 0; y < lcd.Rows(); ++y) {
        std::string row(rowBytes, '\0');
        // The leftmost cell is the high bit: x = 10 sets 0x20 in byte 1.
        for (std::int32_t x = 0; x < lcd.Cols(); ++x)
            if (lcd.CellAt(x, y) == 1) row[static_cast<std::size_t>(x) / 8] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

}  // namespace render
