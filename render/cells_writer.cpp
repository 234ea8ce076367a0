/*
 * Turns a panel into text, a character per cell and a newline per row: '#' for 1, '.' otherwise.
 */
#include "render/writers.h"

namespace render {

std::string FormatCells(const LcdWnd& lcd) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lcd.Rows()) * (static_cast<std::size_t>(lcd.Cols()) + 1));
    for (std::int32_t y = 0; y < lcd.Rows(); ++y) {
        for (std::int32_t x = 0; x < lcd.Cols(); ++x) out += lcd.CellAt(x, y) == 1 ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace render
