#include "render/run.h"

#include <string>

#include "file_io/safe_file.h"
#include "render/execute.h"
#include "render/explain_script.h"
#include "render/make_outputs.h"
#include "render/script.h"
#include "render/script_source.h"

namespace render {

namespace {

int Fail(std::FILE* errors, int status, const std::string& message) {
    std::fprintf(errors, "lcdsim-render: %s\n", message.c_str());
    return status;
}

bool WantsSheet(const Options& options) {
    for (const OutputRequest& o : options.outputs)
        if (o.kind == OutputKind::ExplainSheet) return true;
    return false;
}

}  // namespace

int Run(const Options& options, std::FILE* errors) {
    ParsedScript script;
    std::string scriptName;
    {
        // The text is dropped once parsed; the commands hold what is needed.
        const ScriptSource source = ReadScriptSource(options.script);
        if (source.error) return Fail(errors, kExitBadInput, *source.error);
        scriptName = source.name;
        script = ParseScript(source.text, {}, options.textPath);
    }
    if (script.error) return Fail(errors, kExitBadInput, FormatScriptError(scriptName, *script.error));
    const ScriptExplainer explainer(script.commands, scriptName, options.textPath, options.explainTexts);
    if (WantsSheet(options) && !explainer.Any())
        return Fail(errors, kExitBadInput,
                    scriptName + ": expected an explain command, or --explain and a text command, for --explain-png");
    if (options.outputs.empty() && !explainer.Any()) {
        const std::size_t n = script.commands.size();
        return Fail(errors, 0,
                    scriptName + ": read " + std::to_string(n) + " command" + (n == 1 ? "" : "s") +
                        "; no output was asked for (--cells, --pbm, --png, --export or --explain-png)");
    }

    // Every target is checked before the script runs, and nothing is
    // written until every output has been made.
    fileio::OutputSet files;
    files.Protect(options.script, "the script");
    const OutputTargets targets = AddOutputs(files, options, explainer.Any());
    if (auto error = files.Prepare()) return Fail(errors, kExitOutputFailed, *error);

    LcdWnd lcd;
    RunCommands(script.commands, lcd, options.textPath);
    if (auto error = MakeOutputs(lcd, options, explainer, targets, files))
        return Fail(errors, kExitOutputFailed, *error);
    if (auto error = files.Commit()) return Fail(errors, kExitOutputFailed, *error);
    return 0;
}

}  // namespace render
