// Turning the finished panel into the bytes of every requested output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lcd_wnd.h"
#include "options.h"
#include "output_files.h"

namespace render {

struct MadeOutputs {
    std::vector<FinishedOutput> outputs;  // in the order requested
    std::optional<std::string> error;
};

// The panel is painted at most once, however many PNGs are asked for.
MadeOutputs MakeOutputs(LcdWnd& lcd, const std::vector<OutputRequest>& requests);

}  // namespace render
