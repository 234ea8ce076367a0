// The renderer's output formats. The large ones are handed to a sink a
// piece at a time, so they go straight to their files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cells/cell_model.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::formats {

// Takes the bytes of an output in order, a piece at a time.
using ByteSink = std::function<void(std::string_view)>;

// One line per row, '#' for a lit cell and '.' for a dark one, each line
// ended by '\n'. Rows of no cells give empty lines.
void WriteCells(const CellModel& lcd, const ByteSink& sink);
std::string FormatCells(const CellModel& lcd);

// A raw (P4) PBM with one pixel per cell, lit cells black (1).
std::string FormatPbm(const CellModel& lcd);

// An 8-bit RGB PNG of `pixels` (0x00BBGGRR). False, with `error` set, when
// libpng fails.
bool EncodePng(const plat::PixelBuffer& pixels, const ByteSink& sink, std::string& error);
// The same, asking `keepGoing(rowsDone, rows)` after each row whether to go
// on; when it says no, the encoding stops and fails with `error` "cancelled".
using RowProgress = std::function<bool(std::int32_t done, std::int32_t rows)>;
bool EncodePng(const plat::PixelBuffer& pixels, const ByteSink& sink, std::string& error,
               const RowProgress& keepGoing);
bool EncodePng(const plat::PixelBuffer& pixels, std::string& png, std::string& error);

}  // namespace formats
