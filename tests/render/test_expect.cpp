// Comparing frames: what differs, how it is reported, and the picture that
// marks the two kinds of difference.
#include <gtest/gtest.h>

#include <string>

#include "formats/expect.h"
#include "formats/looks.h"
#include "lcd_wnd/lcd_wnd.h"

using namespace lcdsim;

namespace {

using formats::CellMatrix;
using formats::CompareFrames;

CellMatrix Dots(std::int32_t cols, std::int32_t rows, std::initializer_list<std::pair<int, int>> lit) {
    CellMatrix m(cols, rows);
    for (auto [x, y] : lit) m.Set(x, y, true);
    return m;
}

std::string Describe(const CellMatrix& panel, const CellMatrix& expected) {
    return formats::DescribeDifferences(CompareFrames(panel, expected), panel, expected);
}

TEST(Expect, EqualFramesHaveNoDifference) {
    const CellMatrix m = Dots(9, 5, {{0, 0}, {8, 4}});
    const auto c = CompareFrames(m, m);
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.otherSize);
    EXPECT_TRUE(c.first.empty());
}

TEST(Expect, TheReportCountsBoxesAndListsTheFirstDifferences) {
    const CellMatrix expected = Dots(20, 10, {{4, 2}, {10, 7}});
    EXPECT_EQ(Describe(Dots(20, 10, {{4, 2}, {10, 7}, {5, 3}}), expected),
              "1 cell differs within column 5, row 3; (5, 3) lit, expected dark");
    EXPECT_EQ(Describe(Dots(20, 10, {{5, 2}}), expected),
              "3 cells differ within columns 4 to 10, rows 2 to 7; (4, 2) dark, expected lit; (5, 2) lit, expected "
              "dark; (10, 7) dark, expected lit");

    // The box spans the differences' extremes, whichever row they are in.
    CellMatrix many(20, 10);
    for (int x = 3; x < 15; ++x) many.Set(x, 9 - x / 2, true);
    const auto c = CompareFrames(many, CellMatrix(20, 10));
    EXPECT_EQ(c.count, 12);
    EXPECT_EQ(c.left, 3);
    EXPECT_EQ(c.right, 14);
    EXPECT_EQ(c.top, 2);
    EXPECT_EQ(c.bottom, 8);
    ASSERT_EQ(c.first.size(), formats::kReportedDifferences);
    EXPECT_EQ(c.first[0].x, 14);  // row 2 comes first
    EXPECT_EQ(Describe(many, CellMatrix(20, 10)).substr(0, 70),
              "12 cells differ within columns 3 to 14, rows 2 to 8; the first 5: (14,");
}

TEST(Expect, FramesOfOtherSizesAreReportedBySize) {
    const CellMatrix panel = Dots(8, 4, {{0, 0}});
    const CellMatrix expected = Dots(8, 5, {{0, 0}, {1, 4}});
    const auto c = CompareFrames(panel, expected);
    EXPECT_TRUE(c.otherSize);
    EXPECT_EQ(c.count, 1);  // the row the panel lacks counts as dark
    EXPECT_EQ(Describe(panel, expected), "different size: the panel is 8 x 4 cells, the expected frame 8 x 5");
    // Same cells, other size: still a difference.
    EXPECT_TRUE(CompareFrames(CellMatrix(3, 2), CellMatrix(2, 3)).otherSize);
}

TEST(Expect, TheDifferencePictureMarksEachKindInItsColour) {
    LcdWnd lcd;
    lcd.SetMatrix(3, 4, 5);
    lcd.SetDot(0, 0);  // lit, expected dark
    lcd.SetDot(1, 0);  // lit in both
    const CellMatrix expected = Dots(4, 3, {{1, 0}, {3, 2}});  // (3, 2) expected lit, dark
    const plat::PixelBuffer plain = formats::PaintLook(lcd, formats::WindowLook(lcd), 1);
    const plat::PixelBuffer diff = formats::PaintDifferences(lcd, expected, 1);
    ASSERT_EQ(diff.Width(), plain.Width());
    ASSERT_EQ(diff.Height(), plain.Height());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(diff.Row(y)[x], formats::kExtraColour) << x << "," << y;
            EXPECT_EQ(diff.Row(10 + y)[15 + x], formats::kMissingColour) << x << "," << y;
        }
    // Everything else is the window's picture dimmed towards its background:
    // the dots and the grid fade, the background stays.
    const plat::Colour back = lcd.BackColor();
    const auto distance = [&](plat::Colour c) {
        return std::abs(plat::RedOf(c) - plat::RedOf(back)) + std::abs(plat::GreenOf(c) - plat::GreenOf(back)) +
               std::abs(plat::BlueOf(c) - plat::BlueOf(back));
    };
    EXPECT_EQ(diff.Row(12)[12], plain.Row(12)[12]);
    for (const auto& [x, y] : {std::pair{7, 2}, std::pair{0, 5}, std::pair{10, 12}}) {
        EXPECT_NE(diff.Row(y)[x], plain.Row(y)[x]) << x << "," << y;
        EXPECT_LT(distance(diff.Row(y)[x]), distance(plain.Row(y)[x])) << x << "," << y;
    }
    // Of other sizes, the picture covers both, at the panel's pitch, scaled.
    const plat::PixelBuffer wide = formats::PaintDifferences(lcd, CellMatrix(6, 1), 2);
    EXPECT_EQ(wide.Width(), 2 * (6 * 5 + 1));
    EXPECT_EQ(wide.Height(), 2 * (3 * 5 + 1));
    EXPECT_EQ(wide.Row(2 * 0)[2 * 0], formats::kExtraColour);
}

}  // namespace
