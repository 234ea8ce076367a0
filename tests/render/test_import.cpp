// Frames brought in: every export format and PNG read back to the same
// cells, PNG's half-grey rule, plain PBM as netpbm writes it, and the errors
// for files of the wrong shape.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "formats/import.h"
#include "formats/writers.h"
#include "lcd_wnd/lcd_wnd.h"

using namespace lcdsim;

namespace {

using formats::CellMatrix;
using formats::DecodeFrame;
using formats::FrameSize;
using formats::ImportFormat;

// Builds frames as bytes, by exporting known cells or writing them out by hand, and checks what
// DecodeFrame makes of them. A good frame must give back the cells it was made from; a bad one
// must give no cells, an error that says what was expected, and a flag telling a wrong size from
// other damage. The last tests cover the steps around decoding: choosing a format by file name,
// reading a size, and applying a frame to a panel. Random cells come from fixed seeds and are kept
// to 0 or 1, so a failure repeats and matrices compare directly.
CellMatrix Random(std::int32_t cols, std::int32_t rows, std::uint32_t seed) {
    std::mt19937 random(seed);
    CellMatrix m(cols, rows);
    for (auto& cell : m.cells) cell = static_cast<std::uint8_t>(random() & 1);
    return m;
}

// A PNG of one pixel per cell, lit cells black on white, as a firmware
// developer's own code might write it.
std::string PngOf(const CellMatrix& m) {
    // The buffer has the matrix's own size, so one pixel stands for one cell and the decoder needs
    // no pitch or scale.
    plat::PixelBuffer pixels(m.cols, m.rows);
    for (std::int32_t y = 0; y < m.rows; ++y)
        for (std::int32_t x = 0; x < m.cols; ++x) pixels.Row(y)[x] = m.At(x, y) ? 0x000000 : 0xFFFFFF;
    std::string png, error;
    EXPECT_TRUE(formats::EncodePng(pixels, png, error)) << error;
    return png;
}

// A PNG in any of libpng's simple formats.
std::string PngBytes(std::uint32_t width, std::uint32_t height, png_uint_32 format, const std::vector<png_byte>& data) {
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call; the remaining fields describe the pixels in data.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // This first pass only measures. It is a macro that takes image and size by name and stores
    // the byte count in size. The row stride of 0 means rows packed without gaps, and the colour
    // map is null because the formats used here have none.
    EXPECT_NE(png_image_write_get_memory_size(image, size, 0, data.data(), 0, nullptr), 0) << image.message;
    std::string out(size, '\0');
    // On entry size is the room in out, and on return it is the number of bytes written, which is
    // why the string is trimmed to it afterwards.
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0, nullptr), 0) << image.message;
    out.resize(size);
    return out;
}

// Pairs an import format with the writer whose output it must read. Xbm and C also take a name,
// which goes into the source text they produce, and Png goes through PngOf instead of Export.
std::string ExportAs(ImportFormat format, const CellMatrix& m) {
    switch (format) {
    case ImportFormat::Pages: return formats::Export(formats::ExportFormat::Pages, m);
    case ImportFormat::Ks0108: return formats::Export(formats::ExportFormat::Ks0108, m);
    case ImportFormat::Rows: return formats::Export(formats::ExportFormat::Rows, m);
    case ImportFormat::Xbm: return formats::Export(formats::ExportFormat::Xbm, m, "frame");
    case ImportFormat::Pbm: return formats::Export(formats::ExportFormat::Pbm, m);
    case ImportFormat::C: return formats::Export(formats::ExportFormat::C, m, "frame");
    case ImportFormat::Png: return PngOf(m);
    }
    // Reached only by a value outside the enumerators handled above. Without a default label,
    // compilers can warn when a new enumerator has no case.
    return {};
}

// The round trip below covers just the formats listed here, so a new import format has to be added
// to this list as well as to ExportAs.
constexpr ImportFormat kFormats[] = {ImportFormat::Pages, ImportFormat::Ks0108, ImportFormat::Rows, ImportFormat::Xbm,
                                     ImportFormat::Pbm,   ImportFormat::C,      ImportFormat::Png};

TEST(Import, EveryFormatReadsBackTheCellsWritten) {
    // Sizes chosen for their edges: no cells, a single cell, 7 x 9 with neither side a multiple of
    // 8, and 65 x 17, where one column and one row spill past a multiple of 8 and leave a nearly
    // empty last byte or page. 1280 x 1024 is the largest frame the decoder accepts.
    const std::pair<int, int> sizes[] = {{0, 0}, {1, 1}, {7, 9}, {65, 17}, {128, 64}, {1280, 1024}};
    std::uint32_t seed = 7;
    for (auto [cols, rows] : sizes) {
        const CellMatrix m = Random(cols, rows, seed++);
        for (const ImportFormat format : kFormats) {
            if (format == ImportFormat::Png && cols == 0) continue;  // PNG has no empty pictures
            // Raw layouts carry no size, so the caller must supply it. The other formats get
            // nullopt, which makes them prove that they recover the size from their own bytes.
            const auto size = formats::IsRawLayout(format) ? std::optional(FrameSize{cols, rows}) : std::nullopt;
            const formats::DecodedFrame decoded = DecodeFrame(format, ExportAs(format, m), size);
            // An assertion, not an expectation, because the next check dereferences the cells.
            ASSERT_TRUE(decoded.cells) << formats::ImportFormatName(format) << " " << cols << "x" << rows << ": "
                                       << decoded.error;
            EXPECT_EQ(*decoded.cells, m) << formats::ImportFormatName(format) << " " << cols << "x" << rows;
        }
    }
}

TEST(Import, PngPixelsDarkerThanHalfGreyAreLit) {
    // Grey and alpha, one pixel each: the luma of the pixel composited over white.
    const std::vector<png_byte> ga = {
        127, 255,  // just darker than half grey: lit
        128, 255,  // half grey: dark
        0, 0,      // transparent black is the white behind it: dark
        0, 100,    // faint black: 155 over white, dark
        0, 200,    // strong black: 55, lit
        255, 255,  // white: dark
    };
    // A grey and alpha pixel takes two bytes, so the 12 bytes above make one row of 6 pixels.
    const auto grey = DecodeFrame(ImportFormat::Png, PngBytes(6, 1, PNG_FORMAT_GA, ga));
    ASSERT_TRUE(grey.cells) << grey.error;
    EXPECT_EQ(grey.cells->cells, (std::vector<std::uint8_t>{1, 0, 0, 0, 1, 0}));

    // Colours by their luma: red 76, green 150, blue 29, yellow 226.
    const std::vector<png_byte> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    const auto colour = DecodeFrame(ImportFormat::Png, PngBytes(2, 2, PNG_FORMAT_RGB, rgb));
    ASSERT_TRUE(colour.cells) << colour.error;
    // Row by row the pixels are red and green, then blue and yellow. Luma 76 and 29 are below half
    // grey and lit, while 150 and 226 are above it and dark.
    EXPECT_EQ(colour.cells->cells, (std::vector<std::uint8_t>{1, 0, 1, 0}));
    // The same four cells would also fit a 4 x 1 or 1 x 4 frame, so the width is checked on its
    // own.
    EXPECT_EQ(colour.cells->cols, 2);
}

// A plain PBM as netpbm's pnmtoplainpnm lays it out: digits separated by
// blanks, lines of at most 70 characters.
std::string PlainPbmOf(const CellMatrix& m) {
    std::string out = "P1\n" + std::to_string(m.cols) + " " + std::to_string(m.rows) + "\n";
    std::size_t line = 0;
    for (const std::uint8_t cell : m.cells) {
        // A cell takes two characters, its digit and a blank, so a line holds 35 cells. Breaks
        // ignore the matrix's rows: at 65 columns the second line has the last 30 cells of row 0
        // and the first 5 of row 1, so a reader can't take line ends for row ends.
        if (line + 2 > 70) {
            out += '\n';
            line = 0;
        }
        out += cell != 0 ? "1 " : "0 ";
        line += 2;
    }
    return out + "\n";
}

TEST(Import, PlainPbmTakesWhitespaceAndCommentsAnywhere) {
    // Most cases spell the same 3 x 2 picture, so that only the layout of the text varies. The
    // CRLF case puts 1111 inside a comment, where counting those digits as cells would give too
    // many.
    const struct {
        const char* what;
        std::string text;
        std::int32_t cols, rows;
        std::vector<std::uint8_t> cells;
    } cases[] = {
        {"one digit a cell", "P1\n3 2\n1 0 1\n0 1 1\n", 3, 2, {1, 0, 1, 0, 1, 1}},
        {"digits without separators", "P1 3 2 101011", 3, 2, {1, 0, 1, 0, 1, 1}},
        {"a row split across lines", "P1\n3 2\n10\n1011\n", 3, 2, {1, 0, 1, 0, 1, 1}},
        {"comments in the header and the raster, CRLF lines",
         "P1 # by hand\r\n3#width\r\n# the height:\r\n2\r\n1 0#no cell here: 1111\r\n1 011\r\n", 3, 2,
         {1, 0, 1, 0, 1, 1}},
        {"a comment ended by a bare CR", "P1\n1 1 #c\r1", 1, 1, {1}},
        {"every netpbm blank", "P1\t3\f2\v1 0 1\r0 1 1", 3, 2, {1, 0, 1, 0, 1, 1}},
        {"a comment after the last digit", "P1\n1 1\n1 # end", 1, 1, {1}},
        {"no cells", "P1\n0 0\n", 0, 0, {}},
        {"a width of no cells", "P1\n0 3\n", 0, 3, {}},
    };
    for (const auto& c : cases) {
        const formats::DecodedFrame decoded = DecodeFrame(ImportFormat::Pbm, c.text);
        ASSERT_TRUE(decoded.cells) << c.what << ": " << decoded.error;
        // Size and cells are checked apart because 0 x 0 and 0 x 3 both have an empty cell list
        // and differ only in their rows.
        EXPECT_EQ(decoded.cells->cols, c.cols) << c.what;
        EXPECT_EQ(decoded.cells->rows, c.rows) << c.what;
        EXPECT_EQ(decoded.cells->cells, c.cells) << c.what;
    }
    // 65 columns aren't a multiple of the 35 cells on a line, and the largest panel shows that a
    // long raster is read to its end.
    for (auto [cols, rows] : {std::pair{65, 17}, std::pair{1280, 1024}}) {
        const CellMatrix m = Random(cols, rows, 11);
        const formats::DecodedFrame decoded = DecodeFrame(ImportFormat::Pbm, PlainPbmOf(m));
        ASSERT_TRUE(decoded.cells) << cols << "x" << rows << ": " << decoded.error;
        EXPECT_EQ(*decoded.cells, m) << cols << "x" << rows;
    }
}

// One rejected input: the bytes, the size asked for, if one was, and what DecodeFrame must report
// about them.
struct BadFrame {
    const char* what;
    ImportFormat format;
    std::string bytes;
    std::optional<FrameSize> size;
    // The start of the message, not necessarily all of it; a case may stop early where the rest is
    // detail.
    std::string error;
    // True where a size was asked for and the bytes don't fit it, whether by a header that says
    // otherwise or by the length of a raw layout. Malformed or oversized files leave it false.
    bool otherSize = false;
};

TEST(Import, FilesOfTheWrongShapeSayWhatWasExpected) {
    // At 10 x 10 a row needs 2 bytes, so rows and PBM rasters take 20. Pages also take 20, two
    // pages of 10 columns, while the 10 x 17 asked for below needs a third page and so 30 bytes.
    // Cutting 3 bytes off the PBM leaves the 17 its error names.
    const CellMatrix m = Random(10, 10, 3);
    const std::string pbm = ExportAs(ImportFormat::Pbm, m);
    const std::string xbm = ExportAs(ImportFormat::Xbm, m);
    const std::string png = PngOf(m);
    const BadFrame cases[] = {
        {"pages of another size", ImportFormat::Pages, ExportAs(ImportFormat::Pages, m), FrameSize{10, 17},
         "expected 30 bytes (pages of 10 x 17 cells), got 20", true},
        {"rows one byte short", ImportFormat::Rows, ExportAs(ImportFormat::Rows, m).substr(1), FrameSize{10, 10},
         "expected 20 bytes (rows of 10 x 10 cells), got 19", true},
        {"raw without a size", ImportFormat::Ks0108, ExportAs(ImportFormat::Ks0108, m), std::nullopt,
         "expected --size WxH for the raw layout ks0108, whose bytes carry no size"},
        {"pbm cut short", ImportFormat::Pbm, pbm.substr(0, pbm.size() - 3), std::nullopt,
         "expected 20 raster bytes for 10 x 10 cells, got 17 (the file is truncated)"},
        {"pbm with bytes beyond its raster", ImportFormat::Pbm, pbm + "x", std::nullopt,
         "expected 20 raster bytes for 10 x 10 cells, got 21"},
        {"pgm", ImportFormat::Pbm, "P2\n1 1\n255\n0\n", std::nullopt,
         "expected a PBM: P4 or P1, the width and the height, then the raster (P4: after one blank)"},
        {"plain pbm without a blank after its magic", ImportFormat::Pbm, "P11 1 1", std::nullopt,
         "expected a PBM: P4 or P1"},
        {"plain pbm cut short", ImportFormat::Pbm, "P1\n3 2\n1 0 1\n0 1", std::nullopt,
         "expected 6 raster digits for 3 x 2 cells, got 5 (the file is truncated)"},
        {"plain pbm with a grey level", ImportFormat::Pbm, "P1\n3 2\n101\n0 2 0\n", std::nullopt,
         "expected 0 or 1 for the cell at (1, 1) of a plain PBM, got '2'"},
        {"plain pbm with a control byte", ImportFormat::Pbm, std::string("P1 1 1 \x01", 8), std::nullopt,
         "expected 0 or 1 for the cell at (0, 0) of a plain PBM, got byte 0x01"},
        {"plain pbm with more digits", ImportFormat::Pbm, "P1\n3 2\n101010 1\n", std::nullopt,
         "expected 6 raster digits for 3 x 2 cells, got more"},
        {"plain pbm with text after its raster", ImportFormat::Pbm, "P1\n1 1\n1\nend\n", std::nullopt,
         "expected only whitespace and comments after the 1 raster digits for 1 x 1 cells, got 'e'"},
        {"plain pbm larger than any panel", ImportFormat::Pbm, "P1\n1 1025\n", std::nullopt,
         "expected a frame of at most 1280 x 1024 cells, got 1 x 1025"},
        {"plain pbm of another size than asked", ImportFormat::Pbm, "P1 2 1 10", FrameSize{1, 2},
         "expected a frame of 1 x 2 cells, got 2 x 1", true},
        {"pbm larger than any panel", ImportFormat::Pbm, "P4\n2000 1\n" + std::string(250, '\0'), std::nullopt,
         "expected a frame of at most 1280 x 1024 cells, got 2000 x 1"},
        {"xbm cut short", ImportFormat::Xbm, xbm.substr(0, xbm.size() - 20), std::nullopt,
         "line 5, column 34: expected a byte (0 to 255), got the end of the file"},
        {"xbm with too few bytes", ImportFormat::Xbm,
         "#define a_width 16\n#define a_height 2\nstatic unsigned char a_bits[] = { 0x01, 0x02, 0x03 };\n",
         std::nullopt, "line 3, column 52: expected 4 bytes for 16 x 2 cells, got 3"},
        {"c array without a size", ImportFormat::C, "static const uint8_t lcd[] = { 0x00 };", std::nullopt,
         "expected --size WxH for an array without lcdsim-render's header comment"},
        {"pbm of another size than asked", ImportFormat::Pbm, pbm, FrameSize{10, 11},
         "expected a frame of 10 x 11 cells, got 10 x 10", true},
        {"png cut short", ImportFormat::Png, png.substr(0, png.size() - 20), std::nullopt,
         "expected a whole PNG picture ("},
        {"not a png", ImportFormat::Png, pbm, std::nullopt, "expected a PNG picture ("},
        {"png larger than any panel", ImportFormat::Png, PngOf(CellMatrix(1281, 1)), std::nullopt,
         "expected a picture of at most 1280 x 1024 pixels, one a cell, got 1281 x 1"},
    };
    for (const BadFrame& c : cases) {
        const formats::DecodedFrame decoded = DecodeFrame(c.format, c.bytes, c.size);
        EXPECT_FALSE(decoded.cells) << c.what;
        // Compares only as many characters as the case gives, so the PNG cases can end at the
        // opening bracket without pinning the words inside it.
        EXPECT_EQ(decoded.error.substr(0, c.error.size()), c.error) << c.what << ": " << decoded.error;
        EXPECT_EQ(decoded.otherSize, c.otherSize) << c.what;
    }
    // A corrupted byte inside the picture data fails its checksum.
    std::string corrupt = png;
    // The closing IEND chunk takes the last 12 bytes and the checksum before it 4 more, so this
    // offset lands in the preceding chunk's data. The xor with 0x55 flips four bits, so the byte
    // is sure to change whatever it was.
    corrupt[corrupt.size() - 20] = static_cast<char>(corrupt[corrupt.size() - 20] ^ 0x55);
    EXPECT_FALSE(DecodeFrame(ImportFormat::Png, corrupt).cells);
}

TEST(Import, FileNamesAndSizesOfTheCommandLine) {
    // The extension is matched without regard to case and only in the last path part, so dir.png/x
    // has none. A leading dot begins a name instead of an extension, which leaves .png without a
    // format.
    const std::pair<const char*, std::optional<ImportFormat>> names[] = {
        {"golden/menu.pbm", ImportFormat::Pbm}, {"a.pages", ImportFormat::Pages}, {"a.ks0108", ImportFormat::Ks0108},
        {"a.rows", ImportFormat::Rows},         {"logo.xbm", ImportFormat::Xbm},  {"logo.h", ImportFormat::C},
        {"shot.png", ImportFormat::Png},        {"SHOT.PNG", ImportFormat::Png},       {"dir.png/x", std::nullopt},
        {".png", std::nullopt},                 {"frame", std::nullopt},
    };
    for (const auto& [name, format] : names) EXPECT_EQ(formats::FormatOfFileName(name), format) << name;

    // Both bounds are inclusive, from 0 x 0 up to the largest panel.
    EXPECT_EQ(formats::ParseFrameSize("128x64"), (FrameSize{128, 64}));
    EXPECT_EQ(formats::ParseFrameSize("0x0"), (FrameSize{0, 0}));
    EXPECT_EQ(formats::ParseFrameSize("1280x1024"), (FrameSize{1280, 1024}));
    // The text must match as a whole: one past either limit, a missing number, a sign, a capital
    // X, a trailing blank and a third number are each refused.
    for (const char* bad : {"1281x1", "1x1025", "128", "x64", "128x", "-1x5", "+1x5", "128X64", "128x64 ", "1x1x1"})
        EXPECT_FALSE(formats::ParseFrameSize(bad)) << bad;
}

TEST(Import, TheFrameBecomesThePanelAtItsPitch) {
    LcdWnd lcd;
    // The panel starts with another size and a lit dot, so the checks below can't pass on what was
    // there before. The pitch of 7 is the one setting the frame has to leave alone.
    lcd.SetMatrix(4, 4, 7);
    lcd.SetDot(3, 3);
    CellMatrix frame(9, 2);
    // Opposite corners of a frame that isn't square, so swapped axes or a shifted origin would
    // show.
    frame.Set(8, 1, true);
    frame.Set(0, 0, true);
    formats::ApplyFrame(frame, lcd);
    EXPECT_EQ(lcd.Cols(), 9);
    EXPECT_EQ(lcd.Rows(), 2);
    EXPECT_EQ(lcd.DotSize(), 7);
    // Reading the panel back compares the dark cells too, so a dot left over or added within the
    // frame would fail here.
    EXPECT_EQ(CellMatrix::Of(lcd), frame);
}

}  // namespace
