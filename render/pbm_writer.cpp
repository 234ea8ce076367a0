#include "export.h"
#include "writers.h"

namespace render {

std::string FormatPbm(const LcdWnd& lcd) { return ToPbm(CellMatrix::Of(lcd)); }

}  // namespace render
