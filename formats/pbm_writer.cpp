#include "formats/export.h"
#include "formats/writers.h"

namespace render {

std::string FormatPbm(const LcdWnd& lcd) { return ToPbm(CellMatrix::Of(lcd)); }

}  // namespace render
