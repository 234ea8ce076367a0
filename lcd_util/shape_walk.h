// The two raster walks of the panel, as pure functions over a plot callback.
//
// Both take any 32-bit arguments. Arithmetic that could overflow 32 bits is
// done in 64 (or 128) bits, and points that cannot reach the matrix
// (`cols` by `rows` cells) are skipped without walking to them, so the work
// is bounded by the matrix size, not by the arguments. Every point the full
// walk would pass to the callback inside the matrix is passed; points
// outside it may or may not be.
#pragma once

#include <cstdint>
#include <functional>

using PlotFn = std::function<void(std::int32_t x, std::int32_t y)>;

// The line walk: lights the start cell, then one cell for each step along
// the longer axis, stopping one step short of the end cell. Increments and
// accumulators are single precision, each step's sums double precision,
// and the cell of a step is its double sum truncated toward zero.
void WalkLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t cols, std::int32_t rows, const PlotFn& plot);

// Bresenham's circle (decision value from 3 - 2r), eight points per pair in
// the fixed order (x,y) (x,-y) (-x,-y) (-x,y) (y,x) (y,-x) (-y,-x) (-y,x).
void WalkCircle(std::int32_t cx, std::int32_t cy, std::int32_t r, std::int32_t cols,
                std::int32_t rows, const PlotFn& plot);

// The same circle walked pair by pair with no skipping, for tests.
void WalkCircleFully(std::int64_t cx, std::int64_t cy, std::int64_t r,
                     const std::function<void(std::int64_t x, std::int64_t y)>& plot);

// The y of the pair whose x is `x` (0 <= x, and x not the last pair), as the
// walk computes it step by step; exposed for tests.
std::int64_t CircleYAt(std::int64_t r, std::int64_t x);
