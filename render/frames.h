// Scripts with `frame` commands: each one snapshots the panel, and every
// output is then made once a frame, to numbered files (name-001.png, ...).
// A script without frame commands has one implicit frame, the finished
// panel, and its outputs keep their names.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cells/cell_model.h"
#include "file_io/safe_file.h"
#include "render/explain_script.h"
#include "render/make_outputs.h"
#include "render/options.h"
#include "render/script.h"

namespace lcdsim::render {

// Numbers have three digits, so a script has at most this many frames.
inline constexpr std::size_t kMaxFrames = 999;

std::size_t CountFrames(const std::vector<Command>& commands);
// The error at the first frame command beyond kMaxFrames.
std::optional<ScriptError> CheckFrames(const std::vector<Command>& commands);

// `path` with "-NNN" (`number` from 1) before the extension of its last
// component: "out/shot.png" and 2 give "out/shot-002.png", "shot" gives
// "shot-002".
std::string NumberedPath(const std::string& path, std::size_t number);

// Called at each frame command with the panel as it then is and the
// frame's number from 1; returning false stops the run.
using FrameHandler = std::function<bool(CellModel& lcd, std::size_t number)>;

// Runs the commands as RunCommands does, calling `onFrame` at each frame.
// False when `onFrame` stopped the run.
bool RunCommands(const std::vector<Command>& commands, CellModel& lcd, TextPath path, const FrameHandler& onFrame);

// The files a run reads: the script, the --import frame and every --expect
// frame of `frames` (0: a script without frame commands). None may be an
// output.
struct RunInput {
    std::string path;
    std::string role;  // "the script", ...
};
std::vector<RunInput> RunInputs(const Options& options, std::size_t frames);

// With frames, only --term may write to standard output.
std::optional<std::string> CheckFrameOutputs(const Options& options, std::size_t frames);

// Where a run's outputs are in its fileio::OutputSet: one OutputTargets a
// frame (one for the finished panel of a script without frames), and the
// --diff-png of each.
struct RunTargets {
    std::vector<OutputTargets> frames;
    std::vector<std::size_t> diffs;  // empty without --diff-png
};

// Adds every output of the run: without frames, as AddOutputs does; with
// frames, the explanation and its sheet once and every other output once a
// frame, numbered; then the --diff-png pictures, numbered the same way.
RunTargets AddRunOutputs(fileio::OutputSet& files, const Options& options, bool explained, std::size_t frames);

struct FrameRun {
    // One "FILE: ..." line for each frame that differs from its --expect frame.
    std::vector<std::string> differences;
    // With --update: the expected frames to write, missing or differing,
    // with a note for each ("FILE: written, it was missing").
    struct Update {
        std::string path;
        std::string bytes;
        std::string note;
    };
    std::vector<Update> updates;
    std::optional<std::string> error;
    bool badInput = false;  // the error is in the user's input, not in making an output
};

// Runs the script on the panel, makes each frame's outputs into `files`
// (prepared; the caller commits) as MakeOutputs does, the explanation with
// the first, and compares each frame with its --expect frame. --term
// separates its frames by empty lines. An --expect set must have no frame
// beyond the script's last.
FrameRun RunAndMakeOutputs(const std::vector<Command>& commands, CellModel& lcd, const Options& options,
                           const ScriptExplainer& explainer, const RunTargets& targets, fileio::OutputSet& files);

// The same for any source of `frames` snapshots (0: the finished panel
// alone): `play` draws on the panel, calling its handler at each snapshot,
// and returns false when the handler stopped it.
using FramePlayer = std::function<bool(CellModel& lcd, const FrameHandler& onFrame)>;
FrameRun PlayAndMakeOutputs(std::size_t frames, const FramePlayer& play, CellModel& lcd, const Options& options,
                            const ScriptExplainer& explainer, const RunTargets& targets, fileio::OutputSet& files);

}  // namespace render
