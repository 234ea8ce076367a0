// A PNG read back with libpng's own reader, for checking what the
// renderer's writer gave.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixel_buffer.h"

using namespace lcdsim;

namespace testsupport {

// The picture as 0x00BBGGRR pixels, alpha ignored; empty when libpng
// refuses the bytes.
inline plat::PixelBuffer DecodePng(const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return {};
    plat::PixelBuffer pixels(static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height));
    for (std::int32_t y = 0; y < pixels.Height(); ++y)
        for (std::int32_t x = 0; x < pixels.Width(); ++x) {
            const png_byte* p = &rgba[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
            pixels.At(x, y) = plat::Rgb(p[0], p[1], p[2]);
        }
    return pixels;
}

}  // namespace testsupport
