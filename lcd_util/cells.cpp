/*
 * Builds a matrix row by row and undoes a half-built one through the ordinary release.
 */
#include "lcd_util/cells.h"

#include <cstring>
#include <new>

namespace lcdsim {

Cell** AllocCells(std::int32_t rows, std::int32_t cols) {
    if (rows < 0 || cols < 0) return nullptr;
    Cell** cells = new (std::nothrow) Cell*[static_cast<std::size_t>(rows)];
    if (cells == nullptr) return nullptr;
    for (std::int32_t i = 0; i < rows; ++i) {
        cells[i] = new (std::nothrow) Cell[static_cast<std::size_t>(cols)];
        if (cells[i] == nullptr) {
            // Pointers past i are still uninitialized, so the count is i, not `rows`: failing at i
            // = 2 frees rows 0 and 1.
            FreeCells(cells, i);
            return nullptr;
        }
        std::memset(cells[i], 0, static_cast<std::size_t>(cols));
    }
    return cells;
}

// `rows` must be the allocated count: a smaller one leaks rows, a larger one reads past the
// pointer array.
void FreeCells(Cell** cells, std::int32_t rows) {
    if (cells == nullptr) return;
    for (std::int32_t i = 0; i < rows; ++i) delete[] cells[i];
    delete[] cells;
}

}  // namespace lcdsim
