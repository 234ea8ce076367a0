/*
 * Makes PBM output by passing a CellMatrix of lcd to ToPbm.
 */
#include "render/export.h"
#include "render/writers.h"

namespace render {

std::string FormatPbm(const LcdWnd& lcd) { return ToPbm(CellMatrix::Of(lcd)); }

}  // namespace render
