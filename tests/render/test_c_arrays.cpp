// Frames kept as C source, as other tools write them: the X bitmaps Debian
// ships (xbitmaps) against netpbm's own reading of them, netpbm's pbmtoxbm
// output in X11 and X10 form, the liberties C allows and firmware takes,
// and errors that point at the line and column.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/import.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace {

namespace fs = std::filesystem;
using formats::CellMatrix;
using formats::DecodeFrame;
using formats::FrameSize;
using formats::ImportFormat;

// The build has to define LCDSIM_TEST_DATA as a string; `name` is looked up in the xbm directory
// under it.
std::string Data(const std::string& name) {
    return testsupport::ReadFile(std::string(LCDSIM_TEST_DATA) + "/xbm/" + name);
}

// Returns a value, so it can't use ASSERT. A failed decode is recorded with its message and yields
// an empty matrix, which lets the caller's comparison run on without dereferencing an empty
// optional. XBM and PBM carry their own size; plain C arrays need `size`.
CellMatrix Cells(ImportFormat format, const std::string& bytes, std::optional<FrameSize> size = {}) {
    const auto decoded = DecodeFrame(format, bytes, size);
    EXPECT_TRUE(decoded.cells) << decoded.error;
    return decoded.cells.value_or(CellMatrix());
}

// Every bitmap of Debian's xbitmaps reads, cell for cell as netpbm's
// xbmtopbm reads it.
TEST(XbmAsX11ReadsIt, EveryInstalledX11BitmapReadsAsNetpbmReadsIt) {
    // The bitmaps and the converter come from the system, so a machine without either skips the
    // test instead of failing it.
    const fs::path dir = "/usr/include/X11/bitmaps";
    if (!fs::is_directory(dir)) GTEST_SKIP() << "needs xbitmaps";
    if (std::system("command -v xbmtopbm >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs netpbm";
    testsupport::ScratchDir scratch;
    // Counted so that the test can't pass on an empty directory, where the loop would compare
    // nothing.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        const CellMatrix cells = Cells(ImportFormat::Xbm, testsupport::ReadFile(entry.path()));
        // The converter runs in the scratch directory, so the redirected theirs.pbm lands there
        // and is overwritten for each bitmap. A failed run has to stop the test, or the next line
        // would read the previous bitmap's output.
        ASSERT_EQ(testsupport::RunProgram("xbmtopbm", {entry.path().string()}, scratch.Path(), "> theirs.pbm"), 0);
        EXPECT_EQ(cells, Cells(ImportFormat::Pbm, testsupport::ReadFile(scratch / "theirs.pbm")));
    }
    EXPECT_GT(files, 50);
}

TEST(XbmAsX11ReadsIt, NetpbmsX11AndX10OutputReadBackToItsPicture) {
    // The PBM is the reference. Both XBM forms are compared with it, so a mistake shared by the
    // two forms still shows.
    const CellMatrix picture = Cells(ImportFormat::Pbm, Data("ramp.pbm"));
    EXPECT_EQ(Cells(ImportFormat::Xbm, Data("ramp.xbm")), picture);
    EXPECT_EQ(Cells(ImportFormat::Xbm, Data("ramp-x10.xbm")), picture);
}

// One 12 by 2 bitmap written in the ways C and X11 allow.
TEST(XbmAsX11ReadsIt, CommentsHotspotsNumbersAndTwoBitmaps) {
    // XBM puts the leftmost cell in bit 0 and starts each row on a new byte, so 12 columns take
    // two bytes. Row 0 is 0x05 (bits 0 and 2: columns 0 and 2) and 0x01 (column 8); row 1 is 0x02
    // (column 1) and 0x08 (bit 3 of the second byte: column 8 + 3 = 11).
    CellMatrix expected(12, 2);
    for (int x : {0, 2, 8}) expected.Set(x, 0, true);
    for (int x : {1, 11}) expected.Set(x, 1, true);
    const std::string bits = "0x05, 0x01, 0x02, 0x08";
    struct Case {
        const char* what;
        std::string source;
    };
    // Each source has to decode to the same cells. Octal 014 is the width 12. A 16-bit word gives
    // its low byte first, so 0x0105 stands for 0x05, 0x01. The 1000 in `other` is no byte value,
    // so that array has to be passed over, not read as the bits.
    const Case cases[] = {
        {"plain", "#define a_width 12\n#define a_height 2\nstatic char a_bits[] = { " + bits + " };\n"},
        {"a licence comment first, comments in the list and after it",
         "/* Copyright\n * someone */\n#define a_width 12\n#define a_height 2\nstatic unsigned char a_bits[] = {\n"
         "  0x05, /* row 0 */ 0x01,\n  // row 1\n  0x02, 0x08 };  /* done */\n// end\n"},
        {"a comment after a define's value", "#define a_width 12 /* twelve */\n#define a_height 2 // two\n"
                                             "static char a_bits[] = { " + bits + " };"},
        {"hotspots before the size", "#define a_x_hot 3\n#define a_y_hot 1\n#define a_width 12\n#define a_height 2\n"
                                     "static char a_bits[] = { " + bits + " };"},
        {"octal and decimal bytes, a trailing comma",
         "#define a_width 014\n#define a_height 2\nstatic char a_bits[] = { 5, 01, 0x2, 8, };"},
        {"X10's 16-bit words", "#define a_width 12\n#define a_height 2\nstatic short a_bits[] = { 0x0105, 0x0802 };"},
        {"two bitmaps: the first, as X11 takes it",
         "#define a_width 12\n#define a_height 2\nstatic char a_bits[] = { " + bits + " };\n"
         "#define b_width 8\n#define b_height 1\nstatic char b_bits[] = { 0xff };\n"},
        {"another array before the bits", "#define a_width 12\n#define a_height 2\nstatic int other[] = { 1000 };\n"
                                          "static char a_bits[] = { " + bits + " };"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cells(ImportFormat::Xbm, c.source), expected);
    }
}

// Pages of 8 rows; one 4 by 8 frame: a column of each value.
TEST(CArraysAsFirmwareWritesThem, QualifiersAttributesSizesAndComments) {
    // In a page one byte is a column of eight cells with bit 0 at the top: 0xff fills column 0,
    // 0x01 lights row 0 of column 1, 0x80 lights row 7 of column 2, and the last byte leaves
    // column 3 dark.
    CellMatrix expected(4, 8);
    for (int y = 0; y < 8; ++y) expected.Set(0, y, true);
    expected.Set(1, 0, true);
    expected.Set(2, 7, true);
    // These arrays don't say their shape, so the caller has to. 4 by 8 is one page, hence four
    // bytes.
    const FrameSize size{4, 8};
    // Octal 0200 is 0x80 and decimal 255 is 0xff. The fourth source lists three values for a
    // declared length of 4, so the missing one counts as 0. In the last, neither the extern
    // declaration nor the function's empty braces may be taken for the array's values.
    const char* sources[] = {
        "static const uint8_t logo[] = { 0xff, 0x01, 0x80, 0x00 };",
        "#include <avr/pgmspace.h>\nconst uint8_t logo[] PROGMEM = {\n  0xFF, 0x01, // top\n  0x80, 0x00,\n};\n",
        "/* a logo */\nstatic const unsigned char PROGMEM logo[4] = { 255, 1, 0200, 0 };",
        "const unsigned char logo[4] __attribute__((aligned(4))) = { 0xffu, 0x01 /* one */, 0x80 };",  // C's zero fill
        "extern const uint8_t logo[];\nstatic void f(void) { }\nconst uint8_t logo[] = { 0xff, 1, 0x80, 0 };",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        EXPECT_EQ(Cells(ImportFormat::C, source, size), expected);
    }
}

// What is wrong, where it is.
TEST(CSourceErrors, NameTheLineAndColumn) {
    // `error` is the start of the expected message, not necessarily all of it, so a case can leave
    // out the tail.
    struct Case {
        ImportFormat format;
        std::string source;
        std::optional<FrameSize> size;
        std::string error;
    };
    const std::string head = "#define a_width 8\n#define a_height 2\n";
    // Lines and columns count from 1 and point at the offending token: in the first case 0x1ff
    // starts at column 32. Surplus values are reported at the first one too many, an unfinished
    // comment where it opens. The sizes 2147483648 (2^31) and 4294967296 (2^32) don't fit 32-bit
    // signed and unsigned integers, so a wrapped value would give another message.
    const Case cases[] = {
        {ImportFormat::Xbm, head + "static char a_bits[] = { 0x01, 0x1ff };", {},
         "line 3, column 32: expected a byte (0 to 255), got '0x1ff'"},
        {ImportFormat::Xbm, head + "static char a_bits[] = { 0x01 0x02 };", {},
         "line 3, column 31: expected ',' or '}', got '0x02'"},
        {ImportFormat::Xbm, head + "static char a_bits[] = { 0x01, 09 };", {},
         "line 3, column 32: expected a C number (0x hexadecimal, 0 octal or decimal), got '09'"},
        {ImportFormat::Xbm, head + "static char a_bits[] = { 1, 2, 3 };", {},
         "line 3, column 32: expected 2 bytes for 8 x 2 cells, got more"},
        {ImportFormat::Xbm, head + "static char a_bits[] = { 1 /* unfinished", {},
         "line 3, column 28: expected the end of this comment, got the end of the file"},
        {ImportFormat::Xbm, "#define a_width 2147483648\n#define a_height 1\nstatic char a_bits[] = { 0 };", {},
         "line 1, column 17: expected a width of at most 1280 cells, got 2147483648"},
        {ImportFormat::Xbm, "#define a_height 1\nstatic char a_bits[] = { 0 };", {},
         "line 2, column 1: expected #define NAME_width and #define NAME_height before the bits"},
        {ImportFormat::Xbm, "", {}, "line 1, column 1: expected an X bitmap"},
        {ImportFormat::C, "const uint16_t logo[] = { 1 };", FrameSize{1, 8},
         "line 1, column 7: expected an array of bytes (uint8_t or unsigned char), got 'uint16_t'"},
        {ImportFormat::C, "const uint8_t logo[2] = { 1, 2,\n 3 };", FrameSize{2, 8},
         "line 2, column 2: expected at most the 2 bytes the array is declared with, got more"},
        {ImportFormat::C, "const uint8_t logo[4294967296] = { 1 };", FrameSize{2, 8},
         "line 1, column 1: expected an array of at most"},
        {ImportFormat::C, "const uint8_t logo[] = { 1, 2, 3 };", FrameSize{2, 8},
         "expected 2 array bytes (pages of 2 x 8 cells), got 3"},
        {ImportFormat::C, "const uint8_t logo[] = { 1, x };", FrameSize{2, 8},
         "line 1, column 29: expected a byte (0 to 255), got 'x'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto decoded = DecodeFrame(c.format, c.source, c.size);
        EXPECT_FALSE(decoded.cells);
        // Cutting the message to the expected length makes this a prefix test; a message that is
        // too short still differs. The full text is printed on failure.
        EXPECT_EQ(decoded.error.substr(0, c.error.size()), c.error) << decoded.error;
    }
}

}  // namespace
