// PNG frames: one pixel per cell, read with libpng.
#pragma once

#include <string_view>

#include "formats/import.h"

namespace lcdsim::formats {

// Lit cells are the pixels darker than half grey, as formats/import.h
// defines it. A picture larger than the dialog's largest matrix is refused
// before its pixels are decoded.
DecodedFrame DecodePngFrame(std::string_view bytes);

}  // namespace formats
