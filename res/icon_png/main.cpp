// lcdsim-icon-png DIR: writes each image of IDR_MAINFRAME as
// DIR/lcdsim-<size>.png (RGBA, '.' transparent), for the desktop's icon
// theme. The build runs it, so the pictures always follow the text art.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lcd_util/hex.h"
#include "res/resource.h"
#include "res/resources.h"

using namespace lcdsim;

namespace {

std::vector<png_byte> ToRgba(const plat::IconImage& image) {
    std::vector<png_byte> rgba;
    // Four bytes a pixel: the 32 by 32 image takes 4096.
    rgba.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // '.' is no hex digit and gives a negative index, which becomes colour 0 with alpha 0.
            // '9' picks palette entry 9 with alpha 255.
            const int index = HexDigitValue(image.rows[y][x]);
            const plat::Colour c = index >= 0 ? image.palette[static_cast<std::size_t>(index)] : 0;
            rgba.insert(rgba.end(), {plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c),
                                     static_cast<png_byte>(index >= 0 ? 0xFF : 0)});
        }
    return rgba;
}

bool WritePng(const std::string& path, const plat::IconImage& image) {
    // libpng's simplified API wants the struct zeroed and its version set before the call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const std::vector<png_byte> rgba = ToRgba(image);
    // The first 0 asks for no conversion to 8 bits, the second for a row stride worked out from
    // the width, which fits the tightly packed rows; RGBA needs no colour map.
    if (png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "lcdsim-icon-png: %s: %s\n", path.c_str(), png.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lcdsim-icon-png DIR\n");
        return 2;
    }
    bool ok = true;
    // The write stands left of `&&`, so it still runs after an earlier image has failed. One
    // failure is enough for exit status 1.
    for (const plat::IconImage& image : MainFrameIcon().images)
        ok = WritePng(std::string(argv[1]) + "/lcdsim-" + std::to_string(image.width) + ".png",
                      image) && ok;
    return ok ? 0 : 1;
}
