// The export layouts: their bytes on small hand-checked matrices, a round
// trip through every writer and its reader, and the names the C text uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/export.h"
#include "formats/import.h"
#include "tests/support/render_readers.h"

namespace {

using formats::CellMatrix;
using formats::ExportFormat;
using Bytes = std::vector<std::uint8_t>;

// Cells not listed stay dark. Each pair is column, then row.
CellMatrix Dots(std::int32_t cols, std::int32_t rows, std::initializer_list<std::pair<int, int>> lit) {
    CellMatrix m(cols, rows);
    for (auto [x, y] : lit) m.Set(x, y, true);
    return m;
}

// 10 by 10: two pages (the second padded), two bytes a row (padded).
const CellMatrix kCorners = Dots(10, 10, {{0, 0}, {9, 0}, {0, 9}, {3, 8}, {9, 9}});

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

// Works on its own copy, so a test states the few bytes that matter over a background of zeros.
// Every index has to lie within `bytes`, as operator[] doesn't check.
Bytes With(Bytes bytes, std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
    for (auto [i, b] : set) bytes[i] = b;
    return bytes;
}

std::string AsString(const Bytes& b) { return {b.begin(), b.end()}; }

TEST(Export, PagesAreEightRowsAByteTopRowInBitZero) {
    // A cell is at byte (y / 8) * 10 + x, bit y % 8. So (3, 8) is bit 0 of byte 13, and (9, 9) is
    // bit 1 of byte 19, giving 0x02.
    EXPECT_EQ(formats::ToPages(kCorners), With(Zeros(20), {{0, 0x01}, {9, 0x01}, {10, 0x02}, {13, 0x01}, {19, 0x02}}));
    // A full page column is 0xFF; rows 8-15 begin the next page.
    CellMatrix column(2, 16);
    // Column 1 fills byte 1 of the first page. The cell (0, 15) is the bottom row of the second
    // page: bit 7 of byte 2, or 0x80.
    for (int y = 0; y < 8; ++y) column.Set(1, y, true);
    column.Set(0, 15, true);
    EXPECT_EQ(formats::ToPages(column), (Bytes{0x00, 0xFF, 0x80, 0x00}));
}

TEST(Export, Ks0108SplitsThePagesIntoSixtyFourColumnHalves) {
    // One controller: a whole 64-column RAM, the columns past 10 dark.
    const auto one = formats::ToKs0108Halves(kCorners);
    // Asserted before one[0] is used. Ten rows need two pages of 64 bytes, so the second page
    // starts at byte 64 although the frame is 10 columns wide: (3, 8) is at 64 + 3 = 67.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], With(Zeros(128), {{0, 0x01}, {9, 0x01}, {64, 0x02}, {67, 0x01}, {73, 0x02}}));

    // 70 columns need two; column 65 is column 1 of the right half.
    const CellMatrix wide = Dots(70, 10, {{63, 0}, {64, 1}, {65, 9}, {69, 2}});
    // Columns 63 and 64 lie on either side of the split. (65, 9) becomes column 1, page 1 of the
    // right half: byte 64 + 1 = 65, bit 1.
    const auto two = formats::ToKs0108Halves(wide);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], With(Zeros(128), {{63, 0x01}}));
    EXPECT_EQ(two[1], With(Zeros(128), {{0, 0x02}, {5, 0x04}, {65, 0x02}}));
    // The file holds the halves in sequence, left first.
    Bytes both = two[0];
    both.insert(both.end(), two[1].begin(), two[1].end());
    EXPECT_EQ(formats::Export(ExportFormat::Ks0108, wide), AsString(both));
    // Two halves of 64 columns and 8 pages: 2 * 64 * 8 = 1024 bytes.
    EXPECT_EQ(formats::Export(ExportFormat::Ks0108, CellMatrix(128, 64)).size(), 1024u);
}

TEST(Export, RowsAreMostSignificantBitLeftmostAndXbmTheOtherWay) {
    // Two bytes a row, bit 7 leftmost: (9, 0) is the second cell of byte 1, hence 0x40, and (3, 8)
    // is 0x80 >> 3 = 0x10 in byte 8 * 2 = 16. PBM puts its header before the same bytes. XBM
    // mirrors each byte, so those two cells become 0x02 and 0x08.
    const Bytes rows = With(Zeros(20), {{0, 0x80}, {1, 0x40}, {16, 0x10}, {18, 0x80}, {19, 0x40}});
    EXPECT_EQ(formats::ToRows(kCorners), rows);
    EXPECT_EQ(formats::Export(ExportFormat::Pbm, kCorners), "P4\n10 10\n" + AsString(rows));
    EXPECT_EQ(formats::ToXbm(kCorners, "img"),
              "#define img_width 10\n#define img_height 10\nstatic unsigned char img_bits[] = {\n"
              "   0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
              "   0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x02 };\n");
}

TEST(Export, CHeaderHoldsThePagesWithTheirShapeInTheComment) {
    // Nine rows take two pages of three bytes. The cell (2, 8) is the top row of page 1: byte 3 +
    // 2 = 5, the final 0x01.
    const std::string header = formats::ToCHeader(Dots(3, 9, {{0, 0}, {2, 8}}), "splash");
    EXPECT_EQ(header,
              "/* splash: 3 x 9 cells, layout \"pages\" (SSD1306 / ST7565 / KS0108): 2 pages of 8 rows, the last "
              "padded with dark rows;\n"
              " * one byte per column from the left, bit 0 the top row of the page; 6 bytes, a set bit is a lit dot.\n"
              " * Written by lcdsim-render. */\n"
              "#ifndef splash_H_INCLUDED\n#define splash_H_INCLUDED\n\n#include <stdint.h>\n\n"
              "static const uint8_t splash[] = {\n"
              "    0x01, 0x00, 0x00, 0x00, 0x00, 0x01\n};\n\n#endif\n");
}

// The checked-in C header and X bitmap that lcdsim-render writes for
// data/export.lcd (its command-line test keeps them current),
// compiled here and checked against the script's cell map.
#include <stdint.h>  // before the namespace: the header's own include is then a no-op
namespace golden {
#include "tests/render/data/export.xbm"
#include "tests/render/data/export_glyphs.h"

using namespace lcdsim;
}  // namespace golden

// One line a row, '#' for a lit cell and any other character for a dark one. The first line sets
// the width; a shorter line after it makes at() throw. A file that can't be opened gives a 0 by 0
// matrix, which the caller's size check catches.
CellMatrix ReadCellMap(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    CellMatrix m(lines.empty() ? 0 : static_cast<std::int32_t>(lines[0].size()), static_cast<std::int32_t>(lines.size()));
    for (std::int32_t y = 0; y < m.rows; ++y)
        for (std::int32_t x = 0; x < m.cols; ++x) m.Set(x, y, lines[static_cast<std::size_t>(y)].at(static_cast<std::size_t>(x)) == '#');
    return m;
}

TEST(Export, GoldenHeaderAndBitmapCompileAndHoldTheCells) {
    const CellMatrix cells = ReadCellMap(LCDSIM_TEST_DATA "/export.cells");
    // The size names are macros, so the namespace around the include doesn't apply to them; the
    // arrays do need golden::.
    ASSERT_EQ(cells.cols, glyphs_width);
    ASSERT_EQ(cells.rows, glyphs_height);
    // The length is given because the bytes include zeros, at which a plain C string would end.
    const std::string pages(reinterpret_cast<const char*>(golden::glyphs), sizeof golden::glyphs);
    EXPECT_EQ(formats::FromPages(pages, cells.cols, cells.rows), cells);
    const std::string xbm(reinterpret_cast<const char*>(golden::glyphs_bits), sizeof golden::glyphs_bits);
    // The width is rounded up to 9 bytes a row, for 20 rows. The loop below uses the same 9 as its
    // stride, so both have to change if the golden picture's size does.
    EXPECT_EQ(xbm.size(), 9u * 20u);
    // Read without the library's XBM reader, so that a fault shared by writer and reader would
    // show. Column 10 of row 2 is bit 2 of byte 2 * 9 + 1 = 19.
    for (std::int32_t y = 0; y < cells.rows; ++y)
        for (std::int32_t x = 0; x < cells.cols; ++x)
            ASSERT_EQ((xbm[static_cast<std::size_t>(y * 9 + x / 8)] >> (x % 8)) & 1, cells.At(x, y)) << x << "," << y;
}

// The standard fixes the sequence mt19937 gives for a seed, so a failure comes back with the same
// cells on each run and platform.
CellMatrix Random(std::int32_t cols, std::int32_t rows, std::uint32_t seed) {
    std::mt19937 random(seed);
    CellMatrix m(cols, rows);
    for (auto& cell : m.cells) cell = static_cast<std::uint8_t>(random() & 1);
    return m;
}

TEST(Export, EveryLayoutReadsBackToTheSameCells) {
    // Covers empty frames, sizes on and off the 8-cell byte boundary, and widths around the
    // 64-column split: 65 needs a second controller for one column, 130 a third for two.
    const std::pair<int, int> sizes[] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {7, 9},   {8, 8},
                                         {64, 8}, {65, 17}, {128, 64}, {130, 3}, {256, 128}};
    std::uint32_t seed = 1;
    for (auto [cols, rows] : sizes) {
        // A new seed for each size gives each its own pattern.
        const CellMatrix m = Random(cols, rows, seed++);
        const std::string at = std::to_string(cols) + "x" + std::to_string(rows);
        EXPECT_EQ(formats::FromPages(formats::Export(ExportFormat::Pages, m), cols, rows), m) << at;
        EXPECT_EQ(formats::FromKs0108(formats::Export(ExportFormat::Ks0108, m), cols, rows), m) << at;
        EXPECT_EQ(formats::FromRows(formats::Export(ExportFormat::Rows, m), cols, rows), m) << at;
        EXPECT_EQ(testsupport::FromXbm(formats::Export(ExportFormat::Xbm, m, "x")), m) << at;
        EXPECT_EQ(testsupport::FromPbm(formats::Export(ExportFormat::Pbm, m)), m) << at;
        EXPECT_EQ(testsupport::FromCHeader(formats::Export(ExportFormat::C, m, "x")), m) << at;
    }
}

TEST(Export, ReadersRefuseBytesOfTheWrongShape) {
    const std::string pages = formats::Export(ExportFormat::Pages, kCorners);
    // The raw layouts carry no size of their own, so the byte count is the one thing a reader can
    // check against the shape. One byte too many and one too few are both refused.
    EXPECT_FALSE(formats::FromPages(pages + '\0', 10, 10));
    EXPECT_FALSE(formats::FromPages(pages.substr(1), 10, 10));
    // 17 rows round up to three pages, 30 bytes where 20 are given, while 16 rows fill the same
    // two pages as 10.
    EXPECT_FALSE(formats::FromPages(pages, 10, 17));  // three pages wanted
    EXPECT_TRUE(formats::FromPages(pages, 10, 16));   // the same two pages
    // The KS0108 layout wants 128 bytes for this shape, whole 64-column pages, and nine rows of
    // two bytes want 18; 20 fits neither.
    EXPECT_FALSE(formats::FromKs0108(pages, 10, 10));
    EXPECT_FALSE(formats::FromRows(pages, 10, 9));
    // Refused are a header with no raster after it and the greyscale type P5. A comment and a tab
    // between the header's fields are allowed.
    EXPECT_FALSE(testsupport::FromPbm("P4\n10 10\n"));
    EXPECT_FALSE(testsupport::FromPbm("P5\n1 1\n\x01"));
    EXPECT_TRUE(testsupport::FromPbm("P4 # comment\n1\t1\n\x80"));
    // 0x100 doesn't fit a byte. The C array after it lacks the comment that gives its width and
    // height.
    EXPECT_FALSE(testsupport::FromXbm("#define a_width 8\n#define a_height 1\nstatic unsigned char a_bits[] = { 0x100 };"));
    EXPECT_FALSE(testsupport::FromCHeader("static const uint8_t lcd[] = { 0x00 };"));
}

TEST(Export, PaddingBitsAreWrittenDark) {
    // Three lit cells along an 8-cell byte set three bits: the low ones, 0x07, in the column
    // layouts and the high ones, 0xE0, in the row layout. The other five must stay 0, as must the
    // unused columns of the 64-column half.
    CellMatrix full(3, 3);
    for (auto& cell : full.cells) cell = 1;
    EXPECT_EQ(formats::ToPages(full), (Bytes{0x07, 0x07, 0x07}));
    EXPECT_EQ(formats::ToRows(full), (Bytes{0xE0, 0xE0, 0xE0}));
    EXPECT_EQ(formats::ToKs0108Halves(full)[0], With(Zeros(64), {{0, 0x07}, {1, 0x07}, {2, 0x07}}));
}

TEST(Export, NamesMustBeUsableCIdentifiers) {
    // CheckExportName returns an error message or nothing, so false means the name is accepted.
    for (const char* good : {"lcd", "logo_128x64", "_x", "L", "a1"}) EXPECT_FALSE(formats::CheckExportName(good)) << good;
    // `starts` is the beginning of the message. _x passes but __x and _Logo don't, since C
    // reserves names with two leading underscores, or one and a capital, in all scopes. _Bool has
    // that form too, yet has to be reported as a keyword.
    const struct {
        const char* name;
        const char* starts;
    } bad[] = {
        {"", "expected a C identifier"},       {"1st", "expected a C identifier"},
        {"my-logo", "expected a C identifier"}, {"caf\xC3\xA9", "expected a C identifier"},
        {"int", "expected a --name that is not a C keyword"}, {"static", "expected a --name that is not a C keyword"},
        {"_Bool", "expected a --name that is not a C keyword"}, {"__x", "expected a --name not reserved"},
        {"_Logo", "expected a --name not reserved"}, {"frame_t", "expected a --name not ending in _t"},
    };
    for (const auto& b : bad) {
        const auto error = formats::CheckExportName(b.name);
        ASSERT_TRUE(error) << b.name;
        EXPECT_EQ(error->rfind(b.starts, 0), 0u) << *error;
    }
    // 63 characters is the longest name taken, the number that C99 guarantees to be significant in
    // an internal identifier.
    EXPECT_TRUE(formats::CheckExportName(std::string(64, 'a')));
    EXPECT_FALSE(formats::CheckExportName(std::string(63, 'a')));
}

TEST(Export, FormatNamesAreTheCommandLineWords) {
    // Parsing a word and naming the result has to give the word back, so the two functions can't
    // drift apart for these formats.
    for (const char* name : {"pages", "ks0108", "rows", "xbm", "pbm", "c", "png"}) {
        const auto format = formats::ParseExportFormat(name);
        ASSERT_TRUE(format) << name;
        EXPECT_EQ(formats::ExportFormatName(*format), name);
    }
    // The words are matched with their case.
    EXPECT_FALSE(formats::ParseExportFormat("PAGES"));
    EXPECT_FALSE(formats::ParseExportFormat("bmp"));
}

}  // namespace
