// lcdsim-render: the panel without its window, driven by a script.
#include <csignal>
#include <cstdio>
#include <new>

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
    const render::ScriptSource source = render::ReadScriptSource(options.script);
    if (source.error) return Fail(kExitBadInput, *source.error);
    const render::ParsedScript script = render::ParseScript(source.text, {}, options.textPath);
    if (script.error) return Fail(kExitBadInput, render::FormatScriptError(source.name, *script.error));
    const render::ScriptExplanation explanation =
        render::ExplainScript(script.commands, source.name, options.textPath, options.explainTexts);
    if (WantsSheet(options) && !explanation.any)
        return Fail(kExitBadInput, source.name + ": expected an explain command, or --explain and a text command, "
                                                 "for --explain-png");

    LcdWnd lcd;
    render::RunCommands(script.commands, lcd, options.textPath);
    const render::MadeOutputs made = render::MakeOutputs(lcd, options, explanation);
    if (made.error) return Fail(kExitOutputFailed, *made.error);
    if (auto error = render::WriteOutputs(made.outputs, options.script)) return Fail(kExitOutputFailed, *error);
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
