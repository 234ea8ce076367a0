// Looks for the painted panel: the window's own colours, or those of a real
// module, and a whole-number zoom.
//
// A look is painted by the one painter of the panel's picture
// (picture/picture.h), the window's own, so the window's look gives the
// window's pixels exactly. A two-colour OLED has a band of rows in another
// colour, exact because a look's dot colour differs from its grid and
// background.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cells/cell_model.h"
#include "picture/look.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::formats {

using lcdsim::kWindowLookName;
using lcdsim::Look;

// The module looks, in the order --help lists them; "window" is not among
// them, as its colours are the panel window's own.
std::span<const Look> ModuleLooks();

// The simulator window's colours, named "window".
Look WindowLook();
// A panel window's colours as they are now (anything with a PanelLook(),
// as LcdWnd has), named "window".
template <class Window>
    requires requires(const Window& w) { w.PanelLook(); }
Look WindowLook(const Window& window) {
    return window.PanelLook();
}

// "window" (the colours `window`) or a module look; nullopt for any other
// name.
std::optional<Look> FindLook(std::string_view name, const Look& window = WindowLook());
template <class Window>
    requires requires(const Window& w) { w.PanelLook(); }
std::optional<Look> FindLook(std::string_view name, const Window& window) {
    return FindLook(name, window.PanelLook());
}
bool IsLookName(std::string_view name);
// "window, stn-yellow-green, ...", for messages.
std::string LookNames();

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

// Paints the cells in `look`, scaled, and hands the picture to `use`; the
// picture lives for that call only. Only reads the cells. `scale` must have
// passed CheckScale.
void PaintLook(const CellModel& cells, const Look& look, int scale,
               const std::function<void(const plat::PixelBuffer&)>& use);
plat::PixelBuffer PaintLook(const CellModel& cells, const Look& look, int scale);

}  // namespace lcdsim::formats
