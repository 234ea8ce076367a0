// PNG units: the demonstration panel as `lcdsim-render demo --png` writes
// it (painted and encoded), against a plain libpng program writing the same
// picture from its RGB bytes.
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/units.h"
#include "lcd_wnd/demo.h"
#include "lcd_wnd/lcd_wnd.h"
#include "render/looks.h"
#include "render/writers.h"

namespace {

struct DemoPanel {
    DemoPanel() {
        DrawDemoTexts(lcd);
        DrawDemoFigures(lcd);
    }
    LcdWnd lcd;
};

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void Flush(png_structp) {}

// What a program that only knows libpng does: rows of RGB bytes, default
// settings, written to memory.
void PlainPng(const std::vector<png_byte>& rgb, png_uint_32 width, png_uint_32 height,
              std::vector<png_byte>& out) {
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return;
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rgb.data() + std::size_t{y} * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace

LCDSIM_UNIT({"png_ours", "demonstration panel: paint and encode as lcdsim-render --png", 1, [] {
                 auto panel = std::make_shared<DemoPanel>();
                 return [panel] {
                     const render::Look look = render::WindowLook(panel->lcd);
                     std::string png, error;
                     render::PaintLook(panel->lcd, look, 1, [&](const plat::PixelBuffer& pixels) {
                         render::EncodePng(pixels, png, error);
                     });
                 };
             }});
LCDSIM_UNIT({"png_plain", "the same picture through plain libpng from RGB bytes", 1, [] {
                 DemoPanel panel;
                 const plat::PixelBuffer pixels = render::PaintLook(panel.lcd, render::WindowLook(panel.lcd), 1);
                 auto rgb = std::make_shared<std::vector<png_byte>>();
                 for (std::int32_t y = 0; y < pixels.Height(); ++y)
                     for (std::int32_t x = 0; x < pixels.Width(); ++x) {
                         const plat::Colour c = pixels.At(x, y);
                         rgb->insert(rgb->end(), {static_cast<png_byte>(c & 0xFF),
                                                  static_cast<png_byte>((c >> 8) & 0xFF),
                                                  static_cast<png_byte>((c >> 16) & 0xFF)});
                     }
                 const auto w = static_cast<png_uint_32>(pixels.Width());
                 const auto h = static_cast<png_uint_32>(pixels.Height());
                 return [rgb, w, h] {
                     std::vector<png_byte> out;
                     PlainPng(*rgb, w, h, out);
                 };
             }});
