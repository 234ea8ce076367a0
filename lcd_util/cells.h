// The cell matrix storage: an array of row pointers, each row its own block
// of one byte per cell (0 dark, 1 lit).
#pragma once

#include <cstdint>

namespace lcdsim {

using Cell = std::uint8_t;

// A new all-dark matrix of `rows` rows of `cols` cells, or null when a count
// is negative or memory runs out (nothing is kept then). Zero counts give a
// valid empty matrix.
Cell** AllocCells(std::int32_t rows, std::int32_t cols);

// Releases a matrix from AllocCells; null is ignored.
void FreeCells(Cell** cells, std::int32_t rows);

}  // namespace lcdsim
