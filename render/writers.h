// The renderer's output formats, each built in memory so that nothing is
// written before every output has been made.
#pragma once

#include <cstdint>
#include <string>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/pixel_buffer.h"

namespace render {

// One line per row, '#' for a lit cell and '.' for a dark one, each line
// ended by '\n'. Rows of no cells give empty lines.
std::string FormatCells(const LcdWnd& lcd);

// A raw (P4) PBM with one pixel per cell, lit cells black (1).
std::string FormatPbm(const LcdWnd& lcd);

// An 8-bit RGB PNG of `pixels` (0x00BBGGRR). False, with `error` set, when
// libpng fails.
bool EncodePng(const plat::PixelBuffer& pixels, std::string& png, std::string& error);

}  // namespace render
