// What a painted panel looks like: the colours of its background, grid and
// lit cells, and for a two-colour module the band of rows whose dots light
// in another colour.
#pragma once

#include <string_view>

#include "platform/geometry.h"

namespace lcdsim {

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

// The simulator window's own colours: a yellow-green STN module, dark dots
// on a pale green-grey glass, so that lit cells stand apart from both the
// glass and the mid-grey grid.
inline constexpr plat::Colour kWindowGridColour = 0x5C5C5C;
inline constexpr plat::Colour kWindowDotColour = plat::Rgb(0x16, 0x20, 0x12);
inline constexpr plat::Colour kWindowBackColour = plat::Rgb(0xB8, 0xC8, 0x90);
inline constexpr std::string_view kWindowLookName = "window";
inline constexpr Look kWindowLook = {kWindowLookName, "the simulator window's own colours", kWindowBackColour,
                                     kWindowGridColour, kWindowDotColour};

}  // namespace lcdsim
