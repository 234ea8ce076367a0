// The composition view of a whole script: the strings of its explain
// commands and, when asked, of its text commands, each explained on the
// text path the script is drawn on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/explain.h"
#include "render/script.h"

namespace render {

struct ScriptExplanation {
    // For each string explained, a line "SCRIPT:LINE: COMMAND (PATH)" and
    // below it one indented FormatReport line per character.
    std::string text;
    std::vector<CharReport> reports;  // every character explained, in order
    bool any = false;                 // some string was explained, even an empty one
};

ScriptExplanation ExplainScript(const std::vector<Command>& commands, std::string_view scriptName, TextPath path,
                                bool explainTexts);

}  // namespace render
