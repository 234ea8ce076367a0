// The composition view of a whole script: the strings of its explain
// commands and, when asked, of its text commands, each explained on the
// text path the script is drawn on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/explain.h"
#include "render/script.h"

namespace lcdsim::render {

// The report is written a line at a time, never held whole, so a script of
// any size is explained in the memory of one character's report.
class ScriptExplainer {
public:
    // Walks the script once for what the sheet needs; keeps a reference to
    // `commands`, which must outlive it.
    ScriptExplainer(const std::vector<Command>& commands, std::string_view scriptName, TextPath path,
                    bool explainTexts);

    // Some string was explained, even an empty one.
    bool Any() const { return m_any; }
    // The characters the composition sheet draws: the distinct ones that
    // are neither ASCII nor an incomplete lead byte, in the order of first
    // appearance, at most kMaxSheetChars of them.
    const std::vector<CharReport>& SheetReports() const { return m_sheet; }

    // For each string explained, a line "SCRIPT:LINE: COMMAND (PATH)" and
    // below it one indented FormatReport line per character, each handed to
    // `write` with its '\n'.
    void Write(const std::function<void(std::string_view)>& write) const;

private:
    void Walk(const std::function<void(const Command&)>& visitCommand,
              const std::function<void(const CharReport&)>& visitChar) const;

    const std::vector<Command>& m_commands;
    std::string m_scriptName;
    TextPath m_path;
    bool m_explainTexts;
    bool m_any = false;
    std::vector<CharReport> m_sheet;
};

}  // namespace render
