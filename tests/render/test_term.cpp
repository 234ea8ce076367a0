// The panel in a terminal: half blocks, scaling down to the width, colour.
#include <gtest/gtest.h>

#include <string>

#include "formats/looks.h"
#include "lcd_wnd/lcd_wnd.h"
#include "render/term.h"

using namespace lcdsim;

namespace {

using formats::CellMatrix;

CellMatrix FromMap(std::initializer_list<const char*> lines) {
    CellMatrix m(static_cast<std::int32_t>(std::string(*lines.begin()).size()), static_cast<std::int32_t>(lines.size()));
    std::int32_t y = 0;
    for (const char* line : lines) {
        for (std::int32_t x = 0; x < m.cols; ++x) m.Set(x, y, line[x] == '#');
        ++y;
    }
    return m;
}

TEST(Term, TwoCellRowsMakeOneLineOfHalfBlocks) {
    const CellMatrix m = FromMap({
        "#.#.",
        "##..",
        "...#",
    });
    EXPECT_EQ(render::FormatTerm(m, 80), "\u2588\u2584\u2580 \n   \u2580\n");
    EXPECT_EQ(render::FormatTerm(CellMatrix(3, 0), 80), "");
    EXPECT_EQ(render::FormatTerm(CellMatrix(0, 3), 80), "\n\n");
}

TEST(Term, AWideMatrixIsScaledDownByWholeFactors) {
    EXPECT_EQ(render::TermFactor(80, 80), 1);
    EXPECT_EQ(render::TermFactor(81, 80), 2);
    EXPECT_EQ(render::TermFactor(256, 80), 4);
    EXPECT_EQ(render::TermFactor(1280, 1), 1280);
    // At factor 2 a character stands for 2 x 2 cells above 2 x 2 more,
    // lit when any of them is: a one-cell line stays visible.
    const CellMatrix m = FromMap({
        "......#.",
        "........",
        "........",
        "#.......",
        "....##..",
    });
    EXPECT_EQ(render::FormatTerm(m, 4), "\u2584  \u2580\n  \u2580 \n");
}

TEST(Term, ColourComesFromTheLook) {
    const CellMatrix m = FromMap({"#.", ".#"});
    const formats::Look look = *formats::FindLook("oled-blue", LcdWnd());
    const std::string text = render::FormatTerm(m, 80, look);
    const auto escape = [](int layer, plat::Colour c) {
        return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(plat::RedOf(c)) + ";" +
               std::to_string(plat::GreenOf(c)) + ";" + std::to_string(plat::BlueOf(c)) + "m";
    };
    EXPECT_EQ(text, escape(38, look.dot) + escape(48, look.background) + "\u2580" + "\u2584" + "\x1b[0m\n");

    // A two-colour OLED: a character across the band's edge shows both.
    formats::Look band = look;
    band.bandRows = 1;
    band.bandDot = plat::Rgb(1, 2, 3);
    const std::string edge = render::FormatTerm(FromMap({"#", "#"}), 80, band);
    EXPECT_EQ(edge, escape(38, band.bandDot) + escape(48, band.dot) + "\u2580\x1b[0m\n");
}

}  // namespace
