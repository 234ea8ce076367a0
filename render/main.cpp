// lcdsim-render: the panel without its window, driven by a script.
#include <csignal>
#include <cstdio>
#include <new>

#include "file_io/safe_file.h"
#include "render/execute.h"
#include "render/explain_script.h"
#include "render/frames.h"
#include "render/import.h"
#include "render/options.h"
#include "render/script.h"
#include "render/script_source.h"
#include "render/term.h"

namespace {

constexpr int kExitOutputFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitDiffers = 1;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "lcdsim-render: %s\n", message.c_str());
    return status;
}

bool WantsSheet(const render::Options& options) {
    for (const render::OutputRequest& o : options.outputs)
        if (o.kind == render::OutputKind::ExplainSheet) return true;
    return false;
}

// With --import and no SCRIPT, the frame alone is the panel.
render::ScriptSource ReadScript(const render::Options& options) {
    if (options.import && !options.scriptGiven) return {"<no script>", "", std::nullopt};
    return render::ReadScriptSource(options.script);
}

int Render(const render::Options& options) {
    LcdWnd lcd;
    if (options.import) {
        const render::FrameFile frame =
            render::ReadFrameFile(options.import->format, options.import->path, options.importSize);
        if (!frame.cells) return Fail(kExitBadInput, frame.error);
        render::ApplyFrame(*frame.cells, lcd);
    }
    render::ParsedScript script;
    std::string scriptName;
    {
        // The text is dropped once parsed; the commands hold what is needed.
        const render::ScriptSource source = ReadScript(options);
        if (source.error) return Fail(kExitBadInput, *source.error);
        scriptName = source.name;
        script = render::ParseScript(source.text, {}, options.textPath);
    }
    if (!script.error) script.error = render::CheckFrames(script.commands);
    if (script.error) return Fail(kExitBadInput, render::FormatScriptError(scriptName, *script.error));
    const std::size_t frames = render::CountFrames(script.commands);
    if (auto error = render::CheckFrameOutputs(options, frames)) return Fail(kExitBadInput, *error);
    const render::ScriptExplainer explainer(script.commands, scriptName, options.textPath, options.explainTexts);
    if (WantsSheet(options) && !explainer.Any())
        return Fail(kExitBadInput, scriptName + ": expected an explain command, or --explain and a text command, "
                                                "for --explain-png");
    if (options.outputs.empty() && !explainer.Any() && !options.expect) {
        Fail(0, scriptName + ": read " + std::to_string(script.commands.size()) +
                    " command" + (script.commands.size() == 1 ? "" : "s") +
                    "; no output was asked for (--cells, --pbm, --png, --export or --explain-png)");
        return 0;
    }

    // Every target is checked before the script runs, and nothing is
    // written until every output has been made.
    fileio::OutputSet files;
    for (const render::RunInput& input : render::RunInputs(options, frames)) files.Protect(input.path, input.role);
    const render::RunTargets targets = render::AddRunOutputs(files, options, explainer.Any(), frames);
    if (auto error = files.Prepare()) return Fail(kExitOutputFailed, *error);

    const render::FrameRun run = render::RunAndMakeOutputs(script.commands, lcd, options, explainer, targets, files);
    if (run.error) return Fail(run.badInput ? kExitBadInput : kExitOutputFailed, *run.error);
    if (auto error = files.Commit()) return Fail(kExitOutputFailed, *error);
    // --expect: a frame that differs fails the run, once every output is written.
    for (const std::string& difference : run.differences) Fail(kExitDiffers, difference);
    return run.differences.empty() ? 0 : kExitDiffers;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe on standard output is then an error to clean up after,
    // not a signal that leaves temporary files behind.
    std::signal(SIGPIPE, SIG_IGN);
    const render::ParsedOptions parsed = render::ParseOptions(argc, argv);
    if (parsed.error) return Fail(kExitBadInput, *parsed.error);
    if (parsed.options.help) return std::fputs(render::HelpText().c_str(), stdout) < 0;
    if (parsed.options.version) return std::fputs(render::VersionText().c_str(), stdout) < 0;
    render::Options options = parsed.options;
    if (options.termWidth == 0) options.termWidth = render::TerminalWidth();
    options.termColour = render::StandardOutputIsTerminal();
    try {
        return Render(options);
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutputFailed, "out of memory");
    }
}
