#include "formats/import_png.h"

#include <png.h>

#include <vector>

#include "lcd_wnd/panel_limits.h"

namespace lcdsim::formats {

namespace {

// Owns a png_image for as long as libpng may hold memory for it.
class PngImage {
public:
    PngImage() {
        m_image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&m_image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image& Get() { return m_image; }
    std::string Message() const { return m_image.message; }

private:
    png_image m_image{};
};

// 0.299 R + 0.587 G + 0.114 B, in thousandths, after the alpha is
// composited over white.
bool DarkerThanHalfGrey(const png_byte* rgba) {
    const unsigned alpha = rgba[3];
    unsigned luma = 0;
    constexpr unsigned kWeights[3] = {299, 587, 114};
    for (int i = 0; i < 3; ++i) {
        const unsigned over = (rgba[i] * alpha + 255u * (255u - alpha) + 127u) / 255u;
        luma += kWeights[i] * over;
    }
    return luma < 128u * 1000u;
}

}  // namespace

DecodedFrame DecodePngFrame(std::string_view bytes) {
    DecodedFrame decoded;
    PngImage png;
    png_image& image = png.Get();
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        decoded.error = "expected a PNG picture (" + png.Message() + ")";
        return decoded;
    }
    if (image.width > static_cast<png_uint_32>(kMaxMatrixWidth) ||
        image.height > static_cast<png_uint_32>(kMaxMatrixHeight)) {
        decoded.error = "expected a picture of at most " + std::to_string(kMaxMatrixWidth) + " x " +
                        std::to_string(kMaxMatrixHeight) + " pixels, one a cell, got " +
                        std::to_string(image.width) + " x " + std::to_string(image.height);
        return decoded;
    }
    image.format = PNG_FORMAT_RGBA;
    const auto cols = static_cast<std::int32_t>(image.width);
    const auto rows = static_cast<std::int32_t>(image.height);
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        decoded.error = "expected a whole PNG picture (" + png.Message() + ")";
        return decoded;
    }
    CellMatrix m(cols, rows);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x)
            m.Set(x, y, DarkerThanHalfGrey(&pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(cols) +
                                                     static_cast<std::size_t>(x)) * 4]));
    decoded.cells = std::move(m);
    return decoded;
}

}  // namespace formats
