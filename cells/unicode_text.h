// The --unicode text path: UTF-8 drawn through the same jamo bank and
// DrawHangulChar as CP949 text, but with every modern syllable (not only
// the 2350 of KS X 1001) and every compatibility jamo composed straight
// from its code point.
#pragma once

#include <cstdint>
#include <string_view>

#include "cells/cell_model.h"

namespace lcdsim {

// As DrawString walks CP949: from (x, y) along one 16-row line, an ASCII
// character 8 columns wide, anything else 16; the walk ends at a zero byte,
// at the end of the text, or past the right edge of the matrix. A character
// that is neither ASCII nor Hangul, and a malformed UTF-8 sequence, draw an
// empty box as the dialog does for characters it cannot compose.
void DrawUnicodeString(CellModel& lcd, std::int32_t x, std::int32_t y, std::string_view utf8);

}  // namespace lcdsim
