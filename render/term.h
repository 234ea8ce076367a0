// The panel as text for a terminal: Unicode half blocks, two cell rows to a
// line of text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/export.h"
#include "formats/looks.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

inline constexpr int kDefaultTermWidth = 80;
inline constexpr int kMaxTermWidth = 4096;

// How many cells each character stands for across and down: the smallest
// whole factor that fits `cols` into `width` characters.
std::int32_t TermFactor(std::int32_t cols, int width);

// Each character shows a square of TermFactor by TermFactor cells above
// another: U+2580 (upper half) when only the upper square has a lit cell,
// U+2584 (lower half) when only the lower one has, U+2588 (full block) when
// both have and a space when neither has; every line ends with '\n'. With
// `colour`, the lines are in the look's colours through 24-bit ANSI
// escapes, lit halves in its dot colour (its band's colour in the band)
// over its background, and end by resetting the attributes.
std::string FormatTerm(const CellMatrix& cells, int width, const std::optional<Look>& colour = std::nullopt);

// The width of the terminal on standard output, or else on standard error;
// kDefaultTermWidth when neither is a terminal.
int TerminalWidth();
bool StandardOutputIsTerminal();

}  // namespace render
