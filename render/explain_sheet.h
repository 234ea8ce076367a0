// The enlarged composition sheet: one row per distinct non-ASCII character,
// in the order of first appearance, showing its initial, vowel and final
// glyphs and the composed result side by side, "+" and "=" between them.
// Each 16x16 block has a dotted frame one cell outside it, so that where a
// jamo sits in its block can be seen. The sheet is a panel of its own,
// painted like the window.
#pragma once

#include <cstdint>
#include <vector>

#include "render/explain.h"
#include "cells/cell_model.h"
#include "formats/looks.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

inline constexpr int kMaxSheetChars = 256;  // further characters are left off
inline constexpr std::int32_t kSheetPitch = 6;

void DrawSheet(CellModel& sheet, const std::vector<CharReport>& reports);
// The sheet's picture at scale 1, for CheckScale.
plat::Size SheetPixelSize(const std::vector<CharReport>& reports);
// The sheet painted in `look` at `scale`, which must have passed CheckScale
// for SheetPixelSize.
plat::PixelBuffer RenderSheet(const std::vector<CharReport>& reports, const Look& look, int scale);

}  // namespace render
