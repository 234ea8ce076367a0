#include "render/run.h"

#include <string>

#include "file_io/safe_file.h"
#include "fwtext/firmware_kit.h"
#include "render/bus_run.h"
#include "render/execute.h"
#include "render/explain_script.h"
#include "render/frames.h"
#include "formats/import.h"
#include "render/script.h"
#include "render/script_source.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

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

// With --import and no SCRIPT, the frame alone is the panel.
ScriptSource ReadScript(const Options& options) {
    if (options.import && !options.scriptGiven) return {"--import " + options.import->path, "", std::nullopt};
    return ReadScriptSource(options.script);
}

}  // namespace

int Run(const Options& options, std::FILE* errors) {
    if (options.firmwareDir) {
        if (auto error = fwtext::WriteKit(*options.firmwareDir, {options.firmwareCp949}))
            return Fail(errors, kExitOutputFailed, *error);
        return 0;
    }
    if (options.bus) return RunBus(options, errors, stdout);
    CellModel lcd;
    if (options.import) {
        const FrameFile frame = ReadFrameFile(options.import->format, options.import->path, options.importSize);
        if (!frame.cells) return Fail(errors, kExitBadInput, frame.error);
        ApplyFrame(*frame.cells, lcd);
    }
    ParsedScript script;
    std::string scriptName;
    {
        // The text is dropped once parsed; the commands hold what is needed.
        const ScriptSource source = ReadScript(options);
        if (source.error) return Fail(errors, kExitBadInput, *source.error);
        scriptName = source.name;
        script = ParseScript(source.text, {}, options.textPath);
    }
    if (!script.error) script.error = CheckFrames(script.commands);
    if (script.error) return Fail(errors, kExitBadInput, FormatScriptError(scriptName, *script.error));
    const std::size_t frames = CountFrames(script.commands);
    if (auto error = CheckFrameOutputs(options, frames)) return Fail(errors, kExitBadInput, *error);
    const ScriptExplainer explainer(script.commands, scriptName, options.textPath, options.explainTexts);
    if (WantsSheet(options) && !explainer.Any())
        return Fail(errors, kExitBadInput,
                    scriptName + ": expected an explain command, or --explain and a text command, for --explain-png");
    if (options.outputs.empty() && !explainer.Any() && !options.expect) {
        const std::size_t n = script.commands.size();
        return Fail(errors, 0,
                    scriptName + ": read " + std::to_string(n) + " command" + (n == 1 ? "" : "s") +
                        "; no output was asked for (--cells, --pbm, --png, --export, --explain-png, --term or "
                        "--expect)");
    }

    // Every target is checked before the script runs, and nothing is
    // written until every output has been made.
    fileio::OutputSet files;
    for (const RunInput& input : RunInputs(options, frames)) files.Protect(input.path, input.role);
    const RunTargets targets = AddRunOutputs(files, options, explainer.Any(), frames);
    // Names that clash are a usage error, however they are spelled.
    if (auto error = files.Prepare()) return Fail(errors, files.NamesClash() ? kExitBadInput : kExitOutputFailed, *error);

    const FrameRun run = RunAndMakeOutputs(script.commands, lcd, options, explainer, targets, files);
    if (run.error) return Fail(errors, run.badInput ? kExitBadInput : kExitOutputFailed, *run.error);
    if (auto error = files.Commit()) return Fail(errors, kExitOutputFailed, *error);
    // --update: each expected frame that was missing or differed, written
    // whole or not at all, once the outputs are in place.
    for (const FrameRun::Update& update : run.updates) {
        if (auto error = fileio::WriteFile(update.path, update.bytes)) return Fail(errors, kExitOutputFailed, *error);
        Fail(errors, 0, update.note);
    }
    // --expect: a frame that differs fails the run, once every output is written.
    for (const std::string& difference : run.differences) Fail(errors, kExitDiffers, difference);
    return run.differences.empty() ? 0 : kExitDiffers;
}

}  // namespace render
