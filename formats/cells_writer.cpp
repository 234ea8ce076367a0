/*
 * Writes the panel as text, one line per row, with # for a cell equal to 1 and a dot for anything
 * else.
 */
#include "formats/writers.h"

namespace lcdsim::formats {

void WriteCells(const CellModel& lcd, const ByteSink& sink) {
    std::string row;
    // The extra byte holds the newline, so appending a row never reallocates.
    row.reserve(static_cast<std::size_t>(lcd.Cols()) + 1);
    for (std::int32_t y = 0; y < lcd.Rows(); ++y) {
        row.clear();
        for (std::int32_t x = 0; x < lcd.Cols(); ++x) row += lcd.CellAt(x, y) == 1 ? '#' : '.';
        row += '\n';
        sink(row);
    }
}

std::string FormatCells(const CellModel& lcd) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lcd.Rows()) * (static_cast<std::size_t>(lcd.Cols()) + 1));
    WriteCells(lcd, [&](std::string_view row) { out.append(row); });
    return out;
}

}  // namespace formats
