// lcdsim-render --bus MODULE FILE: the bus log replayed on the module from
// power-on, the glass as the panel, every output made as for a script.
#pragma once

#include <cstdio>

#include "render/options.h"

namespace lcdsim::render {

// The exit status as Run gives it; `explain` receives --bus-explain.
int RunBus(const Options& options, std::FILE* errors, std::FILE* explain);

}  // namespace render
