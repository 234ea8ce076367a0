// Turning the finished panel into the bytes of every requested output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/explain_script.h"
#include "lcd_wnd/lcd_wnd.h"
#include "render/options.h"
#include "render/output_files.h"

namespace render {

struct MadeOutputs {
    std::vector<FinishedOutput> outputs;  // the explanation first, then in the order requested
    std::optional<std::string> error;
};

// The panel is painted at most once, however many PNGs are asked for, and
// so is the explanation sheet. A script that explained something puts its
// explanation on standard output ahead of any other output there.
MadeOutputs MakeOutputs(LcdWnd& lcd, const Options& options, const ScriptExplanation& explanation = {});

}  // namespace render
