/*
 * Keeps the table of module colour sets, finds a look by name and paints cells in it at a
 * whole-number zoom. PaintLook has the picture painted unscaled and enlarges it afterwards.
 * CheckScale has to pass first, since ScalePixels divides by the scale. TintBand finds dots purely
 * by colour, which the compile-time check on the table keeps possible for the module looks.
 */
#include "formats/looks.h"

#include <algorithm>
#include <array>

#include "formats/name_list.h"
#include "picture/picture.h"

namespace lcdsim::formats {

namespace {

using plat::Rgb;

constexpr plat::Colour kBlack = Rgb(0x00, 0x00, 0x00);
constexpr plat::Colour kOledGrid = Rgb(0x1C, 0x1C, 0x1C);  // the unlit gaps of a black glass
constexpr plat::Colour kOledBlue = Rgb(0x3C, 0xB4, 0xFF);

// A two-colour OLED (SSD1306 "yellow/blue") has its top 16 rows in yellow.
constexpr int kTwoColourBandRows = 16;

constexpr std::array<Look, 5> kModuleLooks = {{
    {"stn-yellow-green", "yellow-green STN, dark dots", Rgb(0xB4, 0xC8, 0x3C), Rgb(0x98, 0xAC, 0x30),
     Rgb(0x28, 0x34, 0x10)},
    {"stn-blue", "blue STN, white dots", Rgb(0x1E, 0x3C, 0xC8), Rgb(0x18, 0x30, 0xA0), Rgb(0xE6, 0xEE, 0xFF)},
    {"oled-white", "white OLED on black", kBlack, kOledGrid, Rgb(0xF4, 0xF8, 0xFF)},
    {"oled-blue", "blue OLED on black", kBlack, kOledGrid, kOledBlue},
    {"oled-yellow-blue", "two-colour OLED, top 16 rows yellow, the rest blue", kBlack, kOledGrid, kOledBlue,
     kTwoColourBandRows, Rgb(0xFF, 0xD2, 0x1E)},
}};

// Painting tells dots from grid and background by colour alone.
constexpr bool ColoursApart(const Look& look) {
    const auto apart = [&](plat::Colour c) { return c != look.background && c != look.grid; };
    // bandDot counts only when there is a band; it must then differ from dot too, so that the two
    // kinds of dot stay distinct.
    return apart(look.dot) && (look.bandRows == 0 || (apart(look.bandDot) && look.bandDot != look.dot));
}
static_assert(std::all_of(kModuleLooks.begin(), kModuleLooks.end(), ColoursApart));

}  // namespace

std::span<const Look> ModuleLooks() { return kModuleLooks; }

Look WindowLook() { return kWindowLook; }

std::optional<Look> FindLook(std::string_view name, const Look& window) {
    // Tested before the table, so "window" gives the colours the caller passed in rather than a
    // fixed set.
    if (name == kWindowLookName) return window;
    for (const Look& look : kModuleLooks)
        if (look.name == name) return look;
    return std::nullopt;
}

bool IsLookName(std::string_view name) {
    return name == kWindowLookName || std::any_of(kModuleLooks.begin(), kModuleLooks.end(),
                                                  [&](const Look& look) { return look.name == name; });
}

std::string LookNames() {
    return std::string(kWindowLookName) + ", " + NameList(kModuleLooks, &Look::name);
}

// The band's dot squares lie wholly above pixel row bandRows * dotSize,
// which is a grid line.
void TintBand(plat::PixelBuffer& pixels, const Look& look, std::int32_t dotSize) {
    // 16 band rows at 4 pixels a cell make 64, so pixel rows 0 to 63 are recoloured. The product
    // is 64-bit and then cut to the picture's height, as a panel may be shorter than the band.
    // Without a band it is zero and nothing changes.
    const std::int64_t bandHeight = std::int64_t{look.bandRows} * dotSize;
    const auto rows = static_cast<std::int32_t>(std::min<std::int64_t>(bandHeight, pixels.Height()));
    for (std::int32_t y = 0; y < rows; ++y) {
        plat::Colour* row = pixels.Row(y);
        std::replace(row, row + pixels.Width(), look.dot, look.bandDot);
    }
}

std::optional<std::string> CheckScale(int scale, std::int64_t width, std::int64_t height) {
    if (scale < 1 || scale > kMaxScale)
        return "expected a --scale from 1 to " + std::to_string(kMaxScale) + ", got " + std::to_string(scale);
    // The range check above keeps scale squared within 256. A 1025 by 513 picture needs
    // 134,611,200 pixels at scale 16, over the limit of 134,217,728, but 118,310,625 at 15, which
    // passes.
    const std::int64_t pixels = width * height * scale * scale;
    if (scale > 1 && pixels > kMaxScaledPixels)
        return "expected a picture of at most " + std::to_string(kMaxScaledPixels) + " pixels, got " +
               std::to_string(width * scale) + " by " + std::to_string(height * scale) + " at --scale " +
               std::to_string(scale);
    return std::nullopt;
}

plat::PixelBuffer ScalePixels(const plat::PixelBuffer& pixels, int scale) {
    if (scale == 1) return pixels;
    plat::PixelBuffer out(pixels.Width() * scale, pixels.Height() * scale);
    for (std::int32_t y = 0; y < out.Height(); ++y) {
        const plat::Colour* source = pixels.Row(y / scale);
        plat::Colour* row = out.Row(y);
        // Integer division repeats the source pixels: at scale 3, columns 0 to 2 read source
        // column 0 and columns 3 to 5 read column 1.
        for (std::int32_t x = 0; x < out.Width(); ++x) row[x] = source[x / scale];
    }
    return out;
}

void PaintLook(const CellModel& cells, const Look& look, int scale,
               const std::function<void(const plat::PixelBuffer&)>& use) {
    const plat::PixelBuffer picture = PaintPicture(cells, look);
    if (scale == 1) {
        use(picture);
        return;
    }
    use(ScalePixels(picture, scale));
}

plat::PixelBuffer PaintLook(const CellModel& cells, const Look& look, int scale) {
    // Returning the painted picture directly avoids the copy ScalePixels makes at scale 1.
    if (scale == 1) return PaintPicture(cells, look);
    return ScalePixels(PaintPicture(cells, look), scale);
}

}  // namespace formats
