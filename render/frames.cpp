#include "render/frames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "render/execute.h"
#include "render/expect.h"
#include "render/make_outputs.h"

namespace render {

namespace {

std::string OptionOf(const OutputRequest& r) {
    switch (r.kind) {
    case OutputKind::Cells: return "--cells";
    case OutputKind::Pbm: return "--pbm";
    case OutputKind::Png: return "--png";
    case OutputKind::Export: return "--export " + std::string(ExportFormatName(r.format));
    case OutputKind::ExplainSheet: return "--explain-png";
    case OutputKind::Term: return "--term";
    }
    return "an output";
}

bool IsPerFrame(const OutputRequest& r) { return r.kind != OutputKind::ExplainSheet; }

// The options of one frame: its outputs, numbered when the script has frames.
Options FrameOptions(const Options& options, std::optional<std::size_t> number) {
    Options frame = options;
    frame.outputs.clear();
    for (const OutputRequest& r : options.outputs) {
        if (!IsPerFrame(r)) continue;
        OutputRequest numbered = r;
        if (number && r.path != "-") numbered.path = NumberedPath(r.path, *number);
        frame.outputs.push_back(numbered);
    }
    return frame;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Makes one frame's outputs and compares it with its expected frame.
class FrameMaker {
public:
    FrameMaker(const Options& options, FrameRun& run) : m_options(options), m_run(run) {}

    bool Make(LcdWnd& lcd, std::optional<std::size_t> number) {
        const Options frame = FrameOptions(m_options, number);
        MadeOutputs made = MakeOutputs(lcd, frame);
        if (made.error) {
            m_run.error = made.error;
            return false;
        }
        for (std::size_t i = 0; i < made.outputs.size(); ++i) {
            if (number && *number > 1 && frame.outputs[i].kind == OutputKind::Term)
                made.outputs[i].bytes.insert(0, "\n");
            m_run.outputs.push_back(std::move(made.outputs[i]));
        }
        return Compare(lcd, number);
    }

    bool Compare(LcdWnd& lcd, std::optional<std::size_t> number) {
        if (!m_options.expect) return true;
        const auto numbered = [&](const std::string& path) { return number ? NumberedPath(path, *number) : path; };
        const std::optional<std::string> diff =
            m_options.diffPng ? std::optional(numbered(*m_options.diffPng)) : std::nullopt;
        ExpectResult result = CheckExpected(lcd, numbered(*m_options.expect), diff, m_options.scale);
        if (result.error) {
            m_run.error = result.error;
            m_run.badInput = result.badInput;
            return false;
        }
        if (result.difference) m_run.differences.push_back(*result.difference);
        if (result.diffPng) m_run.outputs.push_back(std::move(*result.diffPng));
        return true;
    }

private:
    const Options& m_options;
    FrameRun& m_run;
};

std::optional<std::string> CheckStandardOutput(const Options& options) {
    for (const OutputRequest& r : options.outputs)
        if (r.path == "-" && IsPerFrame(r) && r.kind != OutputKind::Term)
            return "expected a FILE for " + OptionOf(r) +
                   ", not -, as the script has frame commands (each frame goes to a numbered file)";
    return std::nullopt;
}

}  // namespace

std::size_t CountFrames(const std::vector<Command>& commands) {
    return static_cast<std::size_t>(std::count_if(commands.begin(), commands.end(),
                                                  [](const Command& c) { return c.kind == CommandKind::Frame; }));
}

std::optional<ScriptError> CheckFrames(const std::vector<Command>& commands) {
    std::size_t frames = 0;
    for (const Command& c : commands)
        if (c.kind == CommandKind::Frame && ++frames > kMaxFrames)
            return ScriptError{c.line, "expected at most " + std::to_string(kMaxFrames) + " frame commands"};
    return std::nullopt;
}

std::string NumberedPath(const std::string& path, std::size_t number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03zu", number);
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    const bool extension = dot != std::string::npos && dot > base;  // a leading dot names, not extends
    const std::size_t at = extension ? dot : path.size();
    return path.substr(0, at) + suffix + path.substr(at);
}

bool RunCommands(const std::vector<Command>& commands, LcdWnd& lcd, TextPath path, const FrameHandler& onFrame) {
    std::size_t frames = 0;
    for (const Command& command : commands) {
        if (command.kind == CommandKind::Frame) {
            if (!onFrame(lcd, ++frames)) return false;
            continue;
        }
        RunCommand(command, lcd, path);
    }
    return true;
}

std::vector<ProtectedInput> RunInputs(const Options& options, std::size_t frames) {
    std::vector<ProtectedInput> inputs;
    if (options.scriptGiven || !options.import) inputs.push_back({options.script, "the script"});
    if (options.import) inputs.push_back({options.import->path, "the --import frame"});
    if (options.expect) {
        if (frames == 0) inputs.push_back({*options.expect, "the --expect frame"});
        for (std::size_t n = 1; n <= frames; ++n)
            inputs.push_back({NumberedPath(*options.expect, n), "an --expect frame"});
    }
    return inputs;
}

FrameRun RunAndMakeOutputs(const std::vector<Command>& commands, LcdWnd& lcd, const Options& options,
                           const ScriptExplanation& explanation) {
    FrameRun run;
    const std::size_t frames = CountFrames(commands);
    if (frames == 0) {
        RunCommands(commands, lcd, options.textPath);
        MadeOutputs made = MakeOutputs(lcd, options, explanation);
        if (made.error) {
            run.error = made.error;
            return run;
        }
        run.outputs = std::move(made.outputs);
        FrameMaker(options, run).Compare(lcd, std::nullopt);
        return run;
    }
    if (auto error = CheckStandardOutput(options)) {
        run.error = error;
        run.badInput = true;
        return run;
    }
    // The explanation and its sheet belong to the whole script.
    Options whole = options;
    whole.outputs.clear();
    for (const OutputRequest& r : options.outputs)
        if (!IsPerFrame(r)) whole.outputs.push_back(r);
    MadeOutputs made = MakeOutputs(lcd, whole, explanation);
    if (made.error) {
        run.error = made.error;
        return run;
    }
    run.outputs = std::move(made.outputs);
    FrameMaker maker(options, run);
    if (!RunCommands(commands, lcd, options.textPath,
                     [&](LcdWnd& panel, std::size_t number) { return maker.Make(panel, number); }))
        return run;
    if (options.expect && Exists(NumberedPath(*options.expect, frames + 1)))
        run.differences.push_back(NumberedPath(*options.expect, frames + 1) + ": an expected frame the script " +
                                  "does not make: it has " + std::to_string(frames) +
                                  (frames == 1 ? " frame" : " frames"));
    return run;
}

}  // namespace render
