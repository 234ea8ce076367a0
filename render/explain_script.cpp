/*
 * Explains the strings of a script's commands on one text path. The constructor and Write share
 * Walk, which selects the commands and splits their texts: the first pass gathers the sheet's
 * characters, and each Write walks again and formats its lines afresh. The command list is
 * therefore still read after construction.
 */
#include "render/explain_script.h"

#include <set>

#include "render/explain_sheet.h"

namespace lcdsim::render {

namespace {

bool Explained(const Command& command, bool explainTexts) {
    return command.kind == CommandKind::Explain || (explainTexts && command.kind == CommandKind::Text);
}

std::string_view PathNote(TextPath path) {
    return path == TextPath::Unicode ? "(--unicode: every modern syllable composed)"
                                     : "(CP949, as the dialog draws it)";
}

// The kinds let through are those whose reports carry chosen glyphs; the other two leave them at
// their defaults.
bool OnSheet(const CharReport& r) { return r.kind != CharKind::Ascii && r.kind != CharKind::Incomplete; }

}  // namespace

ScriptExplainer::ScriptExplainer(const std::vector<Command>& commands, std::string_view scriptName, TextPath path,
                                 bool explainTexts)
    : m_commands(commands), m_scriptName(scriptName), m_path(path), m_explainTexts(explainTexts) {
    std::set<std::string> seen;
    Walk([this](const Command&) { m_any = true; },
         [&](const CharReport& r) {
             // The insert comes last, so it runs only for characters that could go on the sheet.
             // Sameness is judged by the bytes, and a full sheet stops the collecting but not the
             // walk.
             if (m_sheet.size() < kMaxSheetChars && OnSheet(r) && seen.insert(r.bytes).second) m_sheet.push_back(r);
         });
}

void ScriptExplainer::Walk(const std::function<void(const Command&)>& visitCommand,
                           const std::function<void(const CharReport&)>& visitChar) const {
    for (const Command& command : m_commands) {
        if (!Explained(command, m_explainTexts)) continue;
        visitCommand(command);
        if (m_path == TextPath::Unicode)
            WalkUnicode(command.text, visitChar);
        else
            WalkCp949(command.text, visitChar);
    }
}

void ScriptExplainer::Write(const std::function<void(std::string_view)>& write) const {
    // Reused for every line, so the view given to `write` holds only until the next line is built.
    std::string line;
    Walk(
        [&](const Command& command) {
            line = m_scriptName + ":" + std::to_string(command.line) + ": " +
                   (command.kind == CommandKind::Text ? "text " : "explain ") + std::string(PathNote(m_path)) + "\n";
            write(line);
        },
        [&](const CharReport& r) {
            line = "  " + FormatReport(r) + "\n";
            write(line);
        });
}

}  // namespace render
