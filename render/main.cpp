// lcdsim-render: the panel without its window, driven by a script.
#include <csignal>
#include <cstdio>
#include <new>

#include "file_io/safe_file.h"
#include "render/execute.h"
#include "render/explain_script.h"
#include "render/make_outputs.h"
#include "render/options.h"
#include "render/script.h"
#include "render/script_source.h"

namespace {

constexpr int kExitOutputFailed = 1;
constexpr int kExitBadInput = 2;

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "lcdsim-render: %s\n", message.c_str());
    return status;
}

bool WantsSheet(const render::Options& options) {
    for (const render::OutputRequest& o : options.outputs)
        if (o.kind == render::OutputKind::ExplainSheet) return true;
    return false;
}

int Render(const render::Options& options) {
    render::ParsedScript script;
    std::string scriptName;
    {
        // The text is dropped once parsed; the commands hold what is needed.
        const render::ScriptSource source = render::ReadScriptSource(options.script);
        if (source.error) return Fail(kExitBadInput, *source.error);
        scriptName = source.name;
        script = render::ParseScript(source.text, {}, options.textPath);
    }
    if (script.error) return Fail(kExitBadInput, render::FormatScriptError(scriptName, *script.error));
    const render::ScriptExplainer explainer(script.commands, scriptName, options.textPath, options.explainTexts);
    if (WantsSheet(options) && !explainer.Any())
        return Fail(kExitBadInput, scriptName + ": expected an explain command, or --explain and a text command, "
                                                "for --explain-png");
    if (options.outputs.empty() && !explainer.Any()) {
        Fail(0, scriptName + ": read " + std::to_string(script.commands.size()) +
                    " command" + (script.commands.size() == 1 ? "" : "s") +
                    "; no output was asked for (--cells, --pbm, --png, --export or --explain-png)");
        return 0;
    }

    // Every target is checked before the script runs, and nothing is
    // written until every output has been made.
    fileio::OutputSet files;
    files.Protect(options.script, "the script");
    const render::OutputTargets targets = render::AddOutputs(files, options, explainer.Any());
    if (auto error = files.Prepare()) return Fail(kExitOutputFailed, *error);

    LcdWnd lcd;
    render::RunCommands(script.commands, lcd, options.textPath);
    if (auto error = render::MakeOutputs(lcd, options, explainer, targets, files))
        return Fail(kExitOutputFailed, *error);
    if (auto error = files.Commit()) return Fail(kExitOutputFailed, *error);
    return 0;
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
    try {
        return Render(parsed.options);
    } catch (const std::bad_alloc&) {
        return Fail(kExitOutputFailed, "out of memory");
    }
}
