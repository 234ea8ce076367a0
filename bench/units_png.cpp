// PNG units: the demonstration panel as `lcdsim-render demo --png` writes
// it (painted and encoded), against a plain libpng program writing the same
// picture from its RGB bytes.
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/plain_png.h"
#include "bench/units.h"
#include "lcd_wnd/demo.h"
#include "lcd_wnd/lcd_wnd.h"
#include "formats/looks.h"
#include "formats/writers.h"

using namespace lcdsim;

namespace {

struct DemoPanel {
    DemoPanel() {
        DrawDemoTexts(lcd);
        DrawDemoFigures(lcd);
    }
    LcdWnd lcd;
};

}  // namespace

LCDSIM_UNIT({"png_ours", "demonstration panel: paint and encode as lcdsim-render --png", 1, [] {
                 auto panel = std::make_shared<DemoPanel>();
                 return [panel] {
                     const formats::Look look = formats::WindowLook(panel->lcd);
                     std::string png, error;
                     formats::PaintLook(panel->lcd, look, 1, [&](const plat::PixelBuffer& pixels) {
                         formats::EncodePng(pixels, png, error);
                     });
                 };
             }});
LCDSIM_UNIT({"png_plain", "the same picture through plain libpng from RGB bytes", 1, [] {
                 DemoPanel panel;
                 const plat::PixelBuffer pixels = formats::PaintLook(panel.lcd, formats::WindowLook(panel.lcd), 1);
                 auto rgb = std::make_shared<std::vector<png_byte>>(benchpng::RgbBytes(pixels));
                 const auto w = static_cast<png_uint_32>(pixels.Width());
                 const auto h = static_cast<png_uint_32>(pixels.Height());
                 return [rgb, w, h] {
                     std::vector<png_byte> out;
                     benchpng::PlainPng(*rgb, w, h, out);
                 };
             }});
