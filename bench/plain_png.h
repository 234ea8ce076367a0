// What a program that only knows libpng does to write a picture: rows of
// RGB bytes, default settings, into memory. The yardstick for our PNG path.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/pixel_buffer.h"

using namespace lcdsim;

namespace benchpng {

inline void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<png_byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void Flush(png_structp) {}

inline void PlainPng(const std::vector<png_byte>& rgb, png_uint_32 width, png_uint_32 height,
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

// The picture's RGB bytes, as the plain program would hold them.
inline std::vector<png_byte> RgbBytes(const plat::PixelBuffer& pixels) {
    std::vector<png_byte> rgb;
    rgb.reserve(static_cast<std::size_t>(pixels.Width()) * static_cast<std::size_t>(pixels.Height()) * 3);
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x) {
            const plat::Colour c = pixels.At(x, y);
            rgb.push_back(static_cast<png_byte>(c & 0xFF));
            rgb.push_back(static_cast<png_byte>((c >> 8) & 0xFF));
            rgb.push_back(static_cast<png_byte>((c >> 16) & 0xFF));
        }
    return rgb;
}

}  // namespace benchpng
