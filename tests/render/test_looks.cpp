// Looks and scale: the window's look is the window's own painting, module
// looks recolour the same painting, the two-colour OLED tints its top 16
// rows only, and a scale makes every pixel a square.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/looks.h"
#include "formats/panel_picture.h"
#include "lcd_wnd/lcd_wnd.h"

using namespace lcdsim;

namespace {

using plat::Colour;
using formats::Look;

// 4 by 20 cells at pitch 3, lit at (1, 0), (2, 15), (3, 16) and (0, 19):
// two inside the top 16 rows, two below.
struct Panel {
    Panel() {
        lcd.SetMatrix(20, 4, 3);
        for (auto [x, y] : {std::pair{1, 0}, {2, 15}, {3, 16}, {0, 19}}) lcd.SetDot(x, y);
    }
    LcdWnd lcd;
};

// The colour inside cell (x, y), away from its grid pixels.
Colour Inside(const plat::PixelBuffer& pixels, int x, int y, int pitch = 3) {
    return pixels.At(x * pitch + 1, y * pitch + 1);
}

TEST(Looks, WindowLookIsTheWindowsOwnPainting) {
    Panel p;
    const formats::PanelPicture window(p.lcd);
    const plat::PixelBuffer painted = window.Pixels();
    EXPECT_TRUE(formats::PaintLook(p.lcd, *formats::FindLook("window", p.lcd), 1) == painted);

    // The window's colours follow the panel, whatever they were set to.
    p.lcd.SetDotColor(plat::Rgb(1, 2, 3));
    const plat::PixelBuffer recoloured = formats::PaintLook(p.lcd, *formats::FindLook("window", p.lcd), 1);
    EXPECT_EQ(Inside(recoloured, 1, 0), plat::Rgb(1, 2, 3));
}

TEST(Looks, ModuleLooksPaintTheirColoursAndLeaveThePanelsOwn) {
    for (const Look& look : formats::ModuleLooks()) {
        Panel p;
        const Colour dot = p.lcd.DotColor(), grid = p.lcd.GridColor(), back = p.lcd.BackColor();
        const plat::PixelBuffer pixels = formats::PaintLook(p.lcd, look, 1);
        const std::string name(look.name);
        EXPECT_EQ(pixels.Width(), 13) << name;
        EXPECT_EQ(pixels.Height(), 61) << name;
        EXPECT_EQ(Inside(pixels, 3, 16), look.dot) << name;
        EXPECT_EQ(Inside(pixels, 0, 19), look.dot) << name;
        EXPECT_EQ(Inside(pixels, 0, 0), look.background) << name;
        EXPECT_EQ(pixels.At(0, 5), look.grid) << name;
        EXPECT_EQ(pixels.At(12, 60), look.background) << name;  // the corner no line reaches
        EXPECT_EQ(p.lcd.DotColor(), dot) << name;
        EXPECT_EQ(p.lcd.GridColor(), grid) << name;
        EXPECT_EQ(p.lcd.BackColor(), back) << name;
    }
}

TEST(Looks, TwoColourOledTintsOnlyTheDotsOfTheTopSixteenRows) {
    Panel p;
    const Look look = *formats::FindLook("oled-yellow-blue", p.lcd);
    ASSERT_EQ(look.bandRows, 16);
    const plat::PixelBuffer pixels = formats::PaintLook(p.lcd, look, 1);
    EXPECT_EQ(Inside(pixels, 1, 0), look.bandDot);
    EXPECT_EQ(Inside(pixels, 2, 15), look.bandDot);
    EXPECT_EQ(pixels.At(2 * 3 + 2, 15 * 3 + 2), look.bandDot);  // the square's last pixel, just above row 16
    EXPECT_EQ(Inside(pixels, 3, 16), look.dot);
    EXPECT_EQ(Inside(pixels, 0, 19), look.dot);
    // Apart from the tinted squares the picture is the plain blue OLED's.
    const plat::PixelBuffer blue = formats::PaintLook(p.lcd, *formats::FindLook("oled-blue", p.lcd), 1);
    int tinted = 0;
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x)
            if (pixels.At(x, y) != blue.At(x, y)) {
                ++tinted;
                EXPECT_EQ(blue.At(x, y), look.dot) << x << "," << y;
            }
    EXPECT_EQ(tinted, 2 * 3 * 3);
}

TEST(Looks, ScaleMakesEveryPixelASquare) {
    Panel p;
    for (const char* name : {"window", "oled-yellow-blue"}) {
        const Look look = *formats::FindLook(name, p.lcd);
        const plat::PixelBuffer one = formats::PaintLook(p.lcd, look, 1);
        const plat::PixelBuffer three = formats::PaintLook(p.lcd, look, 3);
        ASSERT_EQ(three.Width(), 39) << name;
        ASSERT_EQ(three.Height(), 183) << name;
        for (std::int32_t y = 0; y < three.Height(); ++y)
            for (std::int32_t x = 0; x < three.Width(); ++x)
                ASSERT_EQ(three.At(x, y), one.At(x / 3, y / 3)) << name << " " << x << "," << y;
    }
}

TEST(Looks, ScaleIsBoundedInFactorAndPixels) {
    EXPECT_FALSE(formats::CheckScale(1, 12801, 10241));  // the largest matrix, unscaled
    EXPECT_FALSE(formats::CheckScale(16, 513, 257));
    EXPECT_EQ(*formats::CheckScale(0, 1, 1), "expected a --scale from 1 to 16, got 0");
    EXPECT_EQ(*formats::CheckScale(17, 1, 1), "expected a --scale from 1 to 16, got 17");
    const auto tooBig = formats::CheckScale(2, 12801, 10241);
    ASSERT_TRUE(tooBig);
    EXPECT_EQ(*tooBig, "expected a picture of at most 134217728 pixels, got 25602 by 20482 at --scale 2");
}

TEST(Looks, NamesAreKnownAndTheRealModulesAreThere) {
    LcdWnd lcd;
    std::set<std::string> names;
    for (const Look& look : formats::ModuleLooks()) {
        names.insert(std::string(look.name));
        EXPECT_TRUE(formats::IsLookName(look.name));
        EXPECT_NE(look.dot, look.background);
        EXPECT_NE(look.dot, look.grid);
    }
    for (const char* module : {"stn-yellow-green", "stn-blue", "oled-white", "oled-blue", "oled-yellow-blue"})
        EXPECT_EQ(names.count(module), 1u) << module;
    EXPECT_TRUE(formats::IsLookName("window"));
    EXPECT_FALSE(formats::IsLookName("Window"));
    EXPECT_FALSE(formats::FindLook("amber", lcd));
    EXPECT_EQ(formats::LookNames(), "window, stn-yellow-green, stn-blue, oled-white, oled-blue, oled-yellow-blue");
}

}  // namespace
