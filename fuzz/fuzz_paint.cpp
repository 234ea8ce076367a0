// Painting, looks, scaling and PNG. The input gives a small matrix (its
// size, pitch, look and scale in the first bytes, the cells' bits after
// them); the picture must have the size the window has, show a dot colour
// exactly over the squares of lit cells (in the band's colour within the
// band of a two-colour look), only grid and background elsewhere, be the
// unscaled picture enlarged, and come back unchanged from its PNG.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "cells/panel_limits.h"
#include "formats/looks.h"
#include "formats/panel_picture.h"
#include "formats/writers.h"
#include "lcd_wnd/lcd_wnd.h"
#include "tests/support/png_pixels.h"

using namespace lcdsim;

namespace {

using namespace render;
using namespace formats;

constexpr std::size_t kHeader = 5;

Look ChooseLook(std::uint8_t byte, const LcdWnd& lcd) {
    const auto modules = ModuleLooks();
    const std::size_t i = byte % (modules.size() + 1);
    return i == modules.size() ? WindowLook(lcd) : modules[i];
}

void CheckPicture(const LcdWnd& lcd, const Look& look, const plat::PixelBuffer& pixels) {
    const std::int32_t p = lcd.DotSize();
    FUZZ_CHECK(pixels.Width() == PictureWidth(lcd) && pixels.Height() == PictureHeight(lcd));
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x) {
            const plat::Colour c = pixels.At(x, y);
            const std::int32_t cx = x / p, cy = y / p;
            const bool lit = cx < lcd.Cols() && cy < lcd.Rows() && lcd.CellAt(cx, cy) == 1;
            if (lit)
                FUZZ_CHECK(c == (cy < look.bandRows ? look.bandDot : look.dot));
            else
                FUZZ_CHECK(c == look.grid || c == look.background);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    // At most 321 by 241 pixels, twice that scaled: well within a second.
    const std::int32_t cols = data[0] % 33, rows = data[1] % 25;
    const std::int32_t pitch = kMinPitch + data[2] % (kMaxPitch - kMinPitch + 1);  // every pitch the dialog allows
    const int scale = 1 + data[4] % 2;
    LcdWnd lcd;
    lcd.SetMatrix(rows, cols, pitch);
    const std::size_t bits = 8 * (size - kHeader);
    for (std::size_t i = 0; i < static_cast<std::size_t>(cols * rows) && i < bits; ++i)
        if (((data[kHeader + i / 8] >> (i % 8)) & 1) != 0)
            lcd.SetDot(static_cast<std::int32_t>(i % static_cast<std::size_t>(cols)),
                       static_cast<std::int32_t>(i / static_cast<std::size_t>(cols)));
    const Look look = ChooseLook(data[3], lcd);
    FUZZ_CHECK(!CheckScale(scale, PictureWidth(lcd), PictureHeight(lcd)));

    const plat::PixelBuffer plain = PaintLook(lcd, look, 1);
    CheckPicture(lcd, look, plain);
    const plat::PixelBuffer scaled = PaintLook(lcd, look, scale);
    FUZZ_CHECK(scaled.Width() == plain.Width() * scale && scaled.Height() == plain.Height() * scale);
    for (std::int32_t y = 0; y < scaled.Height(); ++y)
        for (std::int32_t x = 0; x < scaled.Width(); ++x) FUZZ_CHECK(scaled.At(x, y) == plain.At(x / scale, y / scale));
    // The panel keeps its own colours.
    FUZZ_CHECK(WindowLook(lcd).dot == LcdWnd().DotColor());

    std::string png, error;
    FUZZ_CHECK(EncodePng(scaled, png, error));
    const plat::PixelBuffer back = testsupport::DecodePng(png);
    FUZZ_CHECK(back.Width() == scaled.Width() && back.Height() == scaled.Height());
    for (std::int32_t y = 0; y < back.Height(); ++y)
        for (std::int32_t x = 0; x < back.Width(); ++x) FUZZ_CHECK(back.At(x, y) == scaled.At(x, y));
    return 0;
}
