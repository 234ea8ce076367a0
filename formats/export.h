// The matrix in the byte orders of display controllers and in two image
// formats, for getting what the panel shows onto a device. Every writer has
// a reader in formats/import.h, which brings such frames back in.
//
// | format | bytes                                                          |
// |--------|----------------------------------------------------------------|
// | pages  | SSD1306 / ST7565 / KS0108 RAM: page after page (8 rows each,   |
// |        | the last padded with dark rows), one byte per column from the  |
// |        | left, bit 0 the top row of the page                            |
// | ks0108 | pages, cut into 64-column controller halves, half after half   |
// | rows   | row after row, 8 cells a byte, most significant bit leftmost,  |
// |        | each row padded to whole bytes (ST7920, sharp memory displays) |
// | xbm    | X11 bitmap text: rows padded to whole bytes, LEAST significant |
// |        | bit leftmost, as X11 defines it                                |
// | pbm    | raw (P4) portable bitmap, lit cells black (1)                  |
// | c      | a C header: the pages bytes as one static const uint8_t array  |
// |        | NAME, width, height and layout in its opening comment          |
// | png    | one pixel a cell, lit cells black on white (8-bit RGB): the    |
// |        | golden frame --import png and --expect read back               |
//
// Lit cells are set bits in every format. Padding bits are written dark and
// ignored when reading.
//
// ks0108: a KS0108 drives 64 columns; a module of C columns has ceil(C/64)
// of them. Each half is a full controller RAM of 64 columns by the pages of
// the matrix; columns beyond C in the last half are written dark, so every
// half can be sent to its controller the same way. The file holds the
// halves one after another, left half first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cells/cell_model.h"

namespace lcdsim::formats {

// A copy of the panel's cells, row after row; every value is 0 or 1.
struct CellMatrix {
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> cells;

    CellMatrix() = default;
    CellMatrix(std::int32_t cols, std::int32_t rows);
    static CellMatrix Of(const CellModel& lcd);

    std::uint8_t At(std::int32_t x, std::int32_t y) const { return cells[Index(x, y)]; }
    void Set(std::int32_t x, std::int32_t y, bool lit) { cells[Index(x, y)] = lit ? 1 : 0; }
    bool operator==(const CellMatrix&) const = default;

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x);
    }
};

enum class ExportFormat { Pages, Ks0108, Rows, Xbm, Pbm, C, Png };

inline constexpr int kPageRows = 8;
inline constexpr int kKs0108Columns = 64;

// "pages", "ks0108", "rows", "xbm", "pbm", "c" or "png"; nullopt for anything else.
std::optional<ExportFormat> ParseExportFormat(std::string_view name);
std::string_view ExportFormatName(ExportFormat format);
// The names above, separated by ", ", for messages and help.
std::string ExportFormatList();

// The array and macro prefix of xbm and c. The name must be a C identifier
// that is not a keyword and not reserved (a leading underscore followed by
// a capital or another underscore).
constexpr std::string_view kDefaultExportName = "lcd";
// Nullopt when `name` is usable; otherwise what is wrong with it, starting
// with "expected".
std::optional<std::string> CheckExportName(std::string_view name);

// `name` must have passed CheckExportName; formats without a name ignore it.
// png needs a matrix of at least one cell (ExportableAs).
std::string Export(ExportFormat format, const CellMatrix& m, std::string_view name = kDefaultExportName);

// The layouts one at a time, as bytes.
std::vector<std::uint8_t> ToPages(const CellMatrix& m);
std::vector<std::vector<std::uint8_t>> ToKs0108Halves(const CellMatrix& m);
std::vector<std::uint8_t> ToRows(const CellMatrix& m);
std::string ToXbm(const CellMatrix& m, std::string_view name);
std::string ToPbm(const CellMatrix& m);
std::string ToCHeader(const CellMatrix& m, std::string_view name);
std::string ToPng(const CellMatrix& m);

// Nullopt when the matrix can be written in the format; otherwise what is
// wrong, starting with "expected" (a PNG has at least one pixel).
std::optional<std::string> ExportableAs(ExportFormat format, const CellMatrix& m);

}  // namespace formats
