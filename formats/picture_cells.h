// The cells of a panel read back from a picture of it, as --png paints
// one, for comparing a panel with a golden picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cells/cell_model.h"
#include "formats/export.h"

namespace lcdsim::formats {

// Reads a PNG that --png wrote of a panel of `lcd`'s columns and rows, in
// any look (the window's colours or a module's), any
// scale and any pitch: the picture's size gives the pitch and scale, the
// colours of every cell's square and of the closing grid line give the
// look, and a cell is lit when its square has the look's dot colour.
// Nullopt, with `error` set ("expected ..."), when the picture is no such
// picture.
std::optional<CellMatrix> CellsOfPanelPicture(std::string_view png, const CellModel& lcd, std::string& error);

}  // namespace formats
