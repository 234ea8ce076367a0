/*
 * Builds a CellMatrix from the cells and formats it with ToPbm.
 */
#include "formats/export.h"
#include "formats/writers.h"

namespace lcdsim::formats {

std::string FormatPbm(const CellModel& lcd) { return ToPbm(CellMatrix::Of(lcd)); }

}  // namespace formats
