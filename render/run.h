// A whole run of lcdsim-render on parsed options: read the script, check
// every output, draw, make the outputs and commit them. The program's main
// and the command-line fuzz target share it.
#pragma once

#include <cstdio>

#include "render/options.h"

namespace lcdsim::render {

inline constexpr int kExitOutputFailed = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitDiffers = 1;  // the panel differs from an --expect frame

// The exit status: 0, kExitOutputFailed, kExitDiffers or kExitBadInput;
// each message goes to `errors` as one line "lcdsim-render: ...".
int Run(const Options& options, std::FILE* errors);

}  // namespace render
