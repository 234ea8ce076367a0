#include "render/explain_script.h"

namespace render {

namespace {

bool Explained(const Command& command, bool explainTexts) {
    return command.kind == CommandKind::Explain || (explainTexts && command.kind == CommandKind::Text);
}

std::string_view PathNote(TextPath path) {
    return path == TextPath::Unicode ? "(--unicode: every modern syllable composed)"
                                     : "(CP949, as the dialog draws it)";
}

}  // namespace

ScriptExplanation ExplainScript(const std::vector<Command>& commands, std::string_view scriptName, TextPath path,
                                bool explainTexts) {
    ScriptExplanation out;
    for (const Command& command : commands) {
        if (!Explained(command, explainTexts)) continue;
        out.any = true;
        const std::vector<CharReport> reports =
            path == TextPath::Unicode ? ExplainUnicode(command.text) : ExplainCp949(command.text);
        out.text += std::string(scriptName) + ":" + std::to_string(command.line) + ": " +
                    (command.kind == CommandKind::Text ? "text " : "explain ") + std::string(PathNote(path)) + "\n";
        for (const CharReport& r : reports) out.text += "  " + FormatReport(r) + "\n";
        out.reports.insert(out.reports.end(), reports.begin(), reports.end());
    }
    return out;
}

}  // namespace render
