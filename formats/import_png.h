// PNG frames: one pixel per cell.
#pragma once

#include <string_view>

#include "formats/import.h"
#include "formats/png_reader.h"

namespace lcdsim::formats {

// Lit cells are the pixels darker than half grey, as formats/import.h
// defines it, at every bit depth and colour type. A picture larger than the
// dialog's largest matrix is refused before its pixels are decoded; what
// the read cost goes to `cost` when given.
DecodedFrame DecodePngFrame(std::string_view bytes, PngReadCost* cost = nullptr);

}  // namespace formats
