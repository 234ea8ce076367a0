// The renderer's writers: cell maps, PBM, and the painted PNG read back
// with libpng.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats/panel_picture.h"
#include "formats/writers.h"
#include "lcd_wnd/lcd_wnd.h"
#include "tests/support/png_pixels.h"

using namespace lcdsim;

namespace {

using plat::Colour;

// Checks the renderer's output from small LcdWnd panels: the text map, the packed bitmap and the
// PNG, whose pixels are decoded again and compared with what was painted. Lit and glass colours
// are only compared with each other and with this grid colour, so their exact shades may change
// without breaking a test.
constexpr Colour kGrid = 0x5C5C5C;

using testsupport::DecodePng;

TEST(RenderOutput, CellMapsHaveOneLinePerRow) {
    const struct {
        const char* name;
        int rows, cols;
        std::vector<std::pair<int, int>> dots;
        std::string cells;
    } cases[] = {
        {"lit and dark", 2, 4, {{1, 0}, {3, 1}}, ".#..\n...#\n"},
        {"no rows", 0, 5, {}, ""},
        {"rows of no cells", 3, 0, {}, "\n\n\n"},
        {"empty", 0, 0, {}, ""},
    };
    for (const auto& c : cases) {
        LcdWnd lcd;
        lcd.SetMatrix(c.rows, c.cols, 1);
        for (auto [x, y] : c.dots) lcd.SetDot(x, y);
        EXPECT_EQ(formats::FormatCells(lcd), c.cells) << c.name;
    }
}

TEST(RenderOutput, PbmPacksRowsMostSignificantBitFirst) {
    LcdWnd lcd;
    lcd.SetMatrix(2, 10, 3);
    for (auto [x, y] : {std::pair{0, 0}, {7, 0}, {8, 0}, {9, 1}}) lcd.SetDot(x, y);
    // Ten columns take two bytes a row. Row 0 lights x 0 and 7 (0x81) and x 8 (0x80); row 1 lights
    // only x 9, giving 0x00 0x40. The explicit length of 12 is needed because the zero byte would
    // otherwise end the literal.
    EXPECT_EQ(formats::FormatPbm(lcd), std::string("P4\n10 2\n\x81\x80\x00\x40", 12));

    lcd.SetMatrix(0, 0, 1);
    EXPECT_EQ(formats::FormatPbm(lcd), "P4\n0 0\n");
}

TEST(RenderOutput, PictureIsTheGridSizedWindowAsItPaints) {
    // Each side is cells times pitch plus one closing grid line, so 256 * 2 + 1 = 513, and a side
    // without cells is still 1 pixel.
    const struct {
        int rows, cols, pitch;
        int width, height;
    } cases[] = {
        {128, 256, 2, 513, 257},
        {2, 3, 4, 13, 9},
        {0, 0, 2, 1, 1},
        {5, 0, 3, 1, 16},
        {0, 7, 1, 8, 1},
    };
    for (const auto& c : cases) {
        LcdWnd lcd;
        lcd.SetMatrix(c.rows, c.cols, c.pitch);
        formats::PanelPicture picture(lcd);
        EXPECT_EQ(picture.Pixels().Width(), c.width);
        EXPECT_EQ(picture.Pixels().Height(), c.height);
    }
}

TEST(RenderOutput, PngHoldsThePaintedPixelsExactly) {
    LcdWnd lcd;
    lcd.SetMatrix(2, 3, 4);
    lcd.SetDot(1, 0);
    lcd.SetDot(2, 1);
    formats::PanelPicture picture(lcd);
    const plat::PixelBuffer& painted = picture.Pixels();
    std::string png, error;
    ASSERT_TRUE(formats::EncodePng(painted, png, error)) << error;
    const plat::PixelBuffer decoded = DecodePng(png);
    ASSERT_TRUE(decoded == painted);

    // Grid lines every 4 pixels, lit squares, the glass between.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(decoded.At(x, 8), kGrid) << x;
    for (int y = 0; y < 8; ++y) EXPECT_EQ(decoded.At(0, y), kGrid) << y;
    // At pitch 4, cell (1, 0) fills x 5 to 7 and y 1 to 3 between its grid lines; (1, 1) falls in
    // the dark cell (0, 0).
    const Colour lit = decoded.At(5, 1);
    const Colour glass = decoded.At(1, 1);
    EXPECT_NE(lit, kGrid);
    EXPECT_NE(glass, kGrid);
    EXPECT_NE(lit, glass);
    EXPECT_EQ(decoded.At(10, 6), lit);
    EXPECT_EQ(decoded.At(9, 2), glass);
}

TEST(RenderOutput, PictureLeavesThePanelWithoutAWindow) {
    // The inner block ends the picture's life before the panel is examined.
    LcdWnd lcd;
    { formats::PanelPicture picture(lcd); }
    EXPECT_FALSE(lcd.HasNativeWindow());
    lcd.SetDot(1, 1);  // requests nothing, reaches no backend
    EXPECT_EQ(lcd.CellAt(1, 1), 1);
}

}  // namespace
