// Looks for the painted panel: the window's own colours, or those of a real
// module, and a whole-number zoom.
//
// A look is applied by giving the panel its colours and painting it the way
// its window does, so the window's look gives the window's pixels exactly.
// A two-colour OLED has a band of rows in another colour; those dots are
// recoloured after painting, which is exact because a look's dot colour
// differs from its grid and background.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::formats {

struct Look {
    std::string_view name;
    std::string_view description;
    plat::Colour background;
    plat::Colour grid;
    plat::Colour dot;
    // The top `bandRows` rows of cells light in `bandDot` instead of `dot`.
    int bandRows = 0;
    plat::Colour bandDot = 0;
};

inline constexpr std::string_view kWindowLookName = "window";

// The module looks, in the order --help lists them; "window" is not among
// them, as its colours are the panel's own.
std::span<const Look> ModuleLooks();

// The panel's colours as they are now, named "window".
Look WindowLook(const LcdWnd& lcd);
// "window" or a module look; nullopt for any other name.
std::optional<Look> FindLook(std::string_view name, const LcdWnd& lcd);
bool IsLookName(std::string_view name);
// "window, stn-yellow-green, ...", for messages.
std::string LookNames();

// Gives the panel a look's colours for as long as it lives, then restores
// the colours it had.
class LookScope {
public:
    LookScope(LcdWnd& lcd, const Look& look);
    ~LookScope();
    LookScope(const LookScope&) = delete;
    LookScope& operator=(const LookScope&) = delete;

private:
    LcdWnd& m_lcd;
    Look m_saved;
};

// Recolours the dots of the look's band in a picture painted with the
// look's colours at `dotSize` pixels a cell.
void TintBand(plat::PixelBuffer& pixels, const Look& look, std::int32_t dotSize);

inline constexpr int kMaxScale = 16;
// A picture scaled beyond 1 may have at most this many pixels (512 MB at
// four bytes a pixel); the picture of the largest matrix at scale 1 fits.
inline constexpr std::int64_t kMaxScaledPixels = std::int64_t{1} << 27;

// Nullopt when `scale` is usable for a picture of width by height pixels;
// otherwise what is wrong, starting with "expected".
std::optional<std::string> CheckScale(int scale, std::int64_t width, std::int64_t height);

// Every pixel becomes a square of scale by scale pixels.
plat::PixelBuffer ScalePixels(const plat::PixelBuffer& pixels, int scale);

// Paints the panel through its window in `look`, scaled, and hands the
// picture to `use`; the picture lives for that call only, and the window's
// look at scale 1 is handed over without a copy. The panel keeps its
// colours. `scale` must have passed CheckScale.
void PaintLook(LcdWnd& lcd, const Look& look, int scale,
               const std::function<void(const plat::PixelBuffer&)>& use);
plat::PixelBuffer PaintLook(LcdWnd& lcd, const Look& look, int scale);

}  // namespace formats
