/*
 * Plays a script or bus log on a panel, makes the outputs of each frame and compares the frames
 * with expected files. AddRunOutputs registers the outputs first; PlayAndMakeOutputs then runs the
 * player, which calls FrameMaker at each frame, and errors, differences and pending updates gather
 * in one FrameRun. Both must be given the same options and frame count, because targets are found
 * by position. A run without frame commands is treated as a single frame made from the final
 * panel, under unnumbered file names.
 */
#include "render/frames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "render/execute.h"
#include "formats/expect.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

// Gives the option as the user typed it, for use in messages.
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

// The explanation sheet belongs to the whole script, every other output to
// each frame.
bool IsPerFrame(const OutputRequest& r) { return r.kind != OutputKind::ExplainSheet; }

// The options of frame `number` of `frames`: every output of the first
// frame, only the per-frame ones after it, each numbered. Without frames,
// the options themselves.
Options FrameOptions(const Options& options, std::size_t number, std::size_t frames) {
    // Numbers start at 1. AddRunOutputs and FrameMaker both call this, which is what makes the
    // output positions of a frame agree between registering and writing.
    if (frames == 0) return options;
    Options frame = options;
    frame.outputs.clear();
    for (const OutputRequest& r : options.outputs) {
        if (!IsPerFrame(r) && number != 1) continue;
        OutputRequest numbered = r;
        // For frame 2, "out.png" becomes "out-002.png". The sheet keeps its plain name because it
        // is made once, and "-" has no name to number.
        if (IsPerFrame(r) && r.path != "-") numbered.path = NumberedPath(r.path, number);
        frame.outputs.push_back(numbered);
    }
    return frame;
}

std::string Numbered(const std::string& path, std::size_t number, std::size_t frames) {
    return frames == 0 ? path : NumberedPath(path, number);
}

// Whatever stat can reach counts, a directory included; any failure of stat counts as absent.
bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Makes each frame's outputs and compares it with its expected frame.
class FrameMaker {
public:
    FrameMaker(const Options& options, const ScriptExplainer& explainer, const RunTargets& targets,
               fileio::OutputSet& files, std::size_t frames, FrameRun& run)
        : m_options(options), m_explainer(explainer), m_targets(targets), m_files(files), m_frames(frames),
          m_run(run) {}

    // Returns false to stop the player, after putting the reason in m_run.error. A frame that
    // merely differs from the expected one returns true, so the following frames are still made.
    bool Make(CellModel& lcd, std::size_t number) {
        const Options frame = FrameOptions(m_options, number, m_frames);
        // Frames count from 1, the vector from 0.
        const OutputTargets& targets = m_targets.frames[number - 1];
        if (number > 1)  // frames on the terminal one after another, an empty line between
            for (std::size_t i = 0; i < frame.outputs.size(); ++i)
                if (frame.outputs[i].kind == OutputKind::Term) m_files.Write(targets.requests[i], "\n");
        if (auto error = MakeOutputs(lcd, frame, m_explainer, targets, m_files)) {
            m_run.error = error;
            return false;
        }
        return Compare(lcd, number);
    }

private:
    bool Compare(CellModel& lcd, std::size_t number) {
        if (!m_options.expect) return true;
        // Follows the registered targets instead of the option, so a picture is only asked for
        // when there is somewhere to put it.
        const bool paint = !m_targets.diffs.empty();
        const std::string path = Numbered(*m_options.expect, number, m_frames);
        // With --update a missing expected file is a reason to create it, not an error. The format
        // is tested here because Update dereferences it unchecked.
        if (m_options.update && !Exists(path) && FormatOfFileName(path)) {
            Update(lcd, path, "it was missing");
            return true;
        }
        ExpectResult result = CheckExpected(lcd, path, paint, m_options.scale);
        if (result.error) {
            // An error not in the expected frame is in painting the picture.
            m_run.error = result.badInput ? *result.error : m_files.Path(m_targets.diffs[number - 1]) + ": " + *result.error;
            // Passed on so that the caller can tell an unusable expected file from a failure to
            // produce output.
            m_run.badInput = result.badInput;
            return false;
        }
        // The difference text must begin with the path and ": ", which the substr removes since
        // the update message puts the path in front again. For "a.pbm" that is 5 + 2 = 7
        // characters; a shorter text would make substr throw.
        if (result.difference && m_options.update)
            Update(lcd, path, "it differed: " + result.difference->substr(path.size() + 2));
        else if (result.difference)
            m_run.differences.push_back(*result.difference);
        // The picture is written whether or not the frames differ, as its target has already been
        // registered.
        if (paint) {
            const std::size_t at = m_targets.diffs[number - 1];
            if (auto error = m_files.Write(at, *result.diffPng)) {
                m_run.error = error;
                return false;
            }
        }
        return true;
    }

    // The panel in the format the expected file's name gives: what
    // --export writes, one pixel a cell for .png.
    void Update(CellModel& lcd, const std::string& path, const std::string& why) {
        // The path must have a known extension. Numbering a path keeps its extension, so the
        // format is the same for every frame.
        const auto format = *FormatOfFileName(path);
        static constexpr std::pair<ImportFormat, ExportFormat> kAs[] = {
            {ImportFormat::Pages, ExportFormat::Pages}, {ImportFormat::Ks0108, ExportFormat::Ks0108},
            {ImportFormat::Rows, ExportFormat::Rows},   {ImportFormat::Xbm, ExportFormat::Xbm},
            {ImportFormat::Pbm, ExportFormat::Pbm},     {ImportFormat::C, ExportFormat::C},
            {ImportFormat::Png, ExportFormat::Png}};
        ExportFormat as = ExportFormat::Pbm;
        for (const auto& [in, out] : kAs)
            if (in == format) as = out;
        const CellMatrix cells = CellMatrix::Of(lcd);
        // A panel the format cannot hold is recorded as a difference, not an error, so the run
        // goes on to the next frame.
        if (auto error = ExportableAs(as, cells)) {
            m_run.differences.push_back(path + ": cannot be written: " + *error);
            return;
        }
        // Nothing is written here. The path, the finished bytes and the message are queued in the
        // run's result, and the expected file stays as it was until someone acts on them.
        m_run.updates.push_back({path, Export(as, cells, m_options.exportName), path + ": written, " + why});
    }

    // Apart from the count, these are references, so everything passed to the constructor must
    // outlive the maker. Results go straight into the caller's FrameRun.
    const Options& m_options;
    const ScriptExplainer& m_explainer;
    const RunTargets& m_targets;
    fileio::OutputSet& m_files;
    std::size_t m_frames;
    FrameRun& m_run;
};

}  // namespace

std::size_t CountFrames(const std::vector<Command>& commands) {
    return static_cast<std::size_t>(std::count_if(commands.begin(), commands.end(),
                                                  [](const Command& c) { return c.kind == CommandKind::Frame; }));
}

std::optional<ScriptError> CheckFrames(const std::vector<Command>& commands) {
    std::size_t frames = 0;
    // The count is raised only for frame commands, because && skips the right side for others. The
    // line reported is that of the first frame over the limit, not the last in the script.
    for (const Command& c : commands)
        if (c.kind == CommandKind::Frame && ++frames > kMaxFrames)
            return ScriptError{c.line, "expected at most " + std::to_string(kMaxFrames) + " frame commands"};
    return std::nullopt;
}

// Puts the number before the extension: "out/a.png" with 2 gives "out/a-002.png". Three digits are
// a minimum, so 1000 gives "-1000".
std::string NumberedPath(const std::string& path, std::size_t number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%03zu", number);
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // The dot must lie after the first character of the file name. In "out.d/a" it belongs to the
    // directory, and the result is "out.d/a-002"; ".png" becomes ".png-002".
    const bool extension = dot != std::string::npos && dot > base;  // a leading dot names, not extends
    const std::size_t at = extension ? dot : path.size();
    return path.substr(0, at) + suffix + path.substr(at);
}

// The panel is not reset between frames, so each shows the effect of all commands before it.
// Returns false as soon as the handler does, leaving the remaining commands unrun.
bool RunCommands(const std::vector<Command>& commands, CellModel& lcd, TextPath path, const FrameHandler& onFrame) {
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

std::vector<RunInput> RunInputs(const Options& options, std::size_t frames) {
    std::vector<RunInput> inputs;
    // A bus log takes the place of the script. An imported frame can stand alone, so the script is
    // listed beside it only when one was given; with neither, options.script is read.
    if (options.bus)
        inputs.push_back({options.bus->path, "the bus log"});
    else if (options.scriptGiven || !options.import)
        inputs.push_back({options.script, "the script"});
    if (options.import) inputs.push_back({options.import->path, "the --import frame"});
    if (options.expect) {
        // Without frames the loop below does nothing and the plain name is listed; with frames
        // only the numbered names are.
        if (frames == 0) inputs.push_back({*options.expect, "the --expect frame"});
        for (std::size_t n = 1; n <= frames; ++n)
            inputs.push_back({NumberedPath(*options.expect, n), "an --expect frame"});
    }
    return inputs;
}

std::optional<std::string> CheckFrameOutputs(const Options& options, std::size_t frames) {
    if (frames == 0) return std::nullopt;
    // The terminal output may go to standard output, where frames simply follow each other, and
    // the explanation sheet may too, as it is made once.
    for (const OutputRequest& r : options.outputs)
        if (r.path == "-" && IsPerFrame(r) && r.kind != OutputKind::Term)
            return "expected a FILE for " + OptionOf(r) +
                   ", not -, as the " + std::string(options.bus ? "bus log has frame lines" : "script has frame commands") +
                   " (each frame goes to a numbered file)";
    return std::nullopt;
}

RunTargets AddRunOutputs(fileio::OutputSet& files, const Options& options, bool explained, std::size_t frames) {
    RunTargets targets;
    // No frames still means one set of outputs, made from the final state of the panel.
    const std::size_t count = std::max<std::size_t>(frames, 1);
    // The set for frame n lands at index n - 1, where FrameMaker looks for it. Only the first set
    // is marked as explained, as only that one can hold the sheet.
    for (std::size_t n = 1; n <= count; ++n)
        targets.frames.push_back(AddOutputs(files, FrameOptions(options, n, frames), explained && n == 1));
    // One picture per set, in the same order, so diffs is either empty or as long as
    // targets.frames.
    if (options.diffPng)
        for (std::size_t n = 1; n <= count; ++n) targets.diffs.push_back(files.Add(Numbered(*options.diffPng, n, frames)));
    return targets;
}

// Wraps the command list as a player. The targets must have been made for the same CountFrames
// result.
FrameRun RunAndMakeOutputs(const std::vector<Command>& commands, CellModel& lcd, const Options& options,
                           const ScriptExplainer& explainer, const RunTargets& targets, fileio::OutputSet& files) {
    return PlayAndMakeOutputs(
        CountFrames(commands),
        [&](CellModel& panel, const FrameHandler& onFrame) { return RunCommands(commands, panel, options.textPath, onFrame); },
        lcd, options, explainer, targets, files);
}

FrameRun PlayAndMakeOutputs(std::size_t frames, const FramePlayer& play, CellModel& lcd, const Options& options,
                            const ScriptExplainer& explainer, const RunTargets& targets, fileio::OutputSet& files) {
    FrameRun run;
    FrameMaker maker(options, explainer, targets, files, frames, run);
    if (frames == 0) {
        // The handler only satisfies the player's signature; the outputs are made after it has
        // finished.
        play(lcd, [](CellModel&, std::size_t) { return true; });
        // The return value is not needed, since there is no further frame to stop and the error is
        // already in run.
        maker.Make(lcd, 1);
        return run;
    }
    // A run that was cut short returns at once, as its frame count says nothing about surplus
    // expected files.
    if (!play(lcd, [&](CellModel& panel, std::size_t number) { return maker.Make(panel, number); })) return run;
    // Looks one number past the last: after 3 frames, an existing "x-004.pbm" means that the
    // script used to make more, or should, and is reported as a difference.
    if (options.expect && Exists(NumberedPath(*options.expect, frames + 1)))
        run.differences.push_back(NumberedPath(*options.expect, frames + 1) + ": an expected frame the " +
                                  (options.bus ? "bus log" : "script") + " does not make: it has " +
                                  std::to_string(frames) + (frames == 1 ? " frame" : " frames"));
    return run;
}

}  // namespace render
