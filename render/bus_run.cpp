/*
 * Replays a bus log on a simulated module and makes the requested outputs from what its glass
 * shows. The log is walked twice: the first pass parses each line and counts the frames without a
 * module, the second plays the lines and copies the glass's changed cells to the panel after each
 * one. Output files are prepared before the replay and committed after it, so an error found in
 * between returns without reaching Commit.
 */
#include "render/bus_run.h"

#include <string>
#include <vector>
#include <string_view>

#include "controllers/bus_log.h"
#include "controllers/modules.h"
#include "file_io/safe_file.h"
#include "lcd_util/hex.h"
#include "render/explain_script.h"
#include "render/frames.h"
#include "render/run.h"
#include "render/script_source.h"

namespace lcdsim::render {

namespace {

// Hands `status` back unchanged so that a caller can report and return in one statement. Notes
// that do not end the run pass 0 or drop the result.
int Fail(std::FILE* errors, int status, const std::string& message) {
    std::fprintf(errors, "lcdsim-render: %s\n", message.c_str());
    return status;
}

// Calls `each(line, number)` for every line of `text`, numbered from 1,
// until it returns false.
template <class Each>
void ForEachLine(std::string_view text, Each each) {
    std::size_t number = 0;
    // A closing newline starts no further line: "a\nb\n" and "a\nb" both give two lines, while
    // "a\n\nb" gives three, the second empty. Empty text gives none.
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        if (!each(text.substr(0, nl), ++number)) return;
        if (nl == std::string_view::npos) return;
        text.remove_prefix(nl + 1);
    }
}

// The glass's changed cells into the panel.
void Show(lcdsim::controllers::Glass& glass, CellModel& lcd) {
    const lcdsim::controllers::Area a = glass.TakeChanged();
    if (a.Empty()) return;
    std::vector<const Cell*> rows(static_cast<std::size_t>(a.y1 - a.y0));
    // Each pointer is already moved right by a.x0, so the block is addressed from its own corner.
    // With y0 = 8 and y1 = 16 there are eight pointers, and rows[0] points into glass row 8; x1
    // and y1 are exclusive.
    for (std::int32_t y = a.y0; y < a.y1; ++y) rows[static_cast<std::size_t>(y - a.y0)] = glass.Row(y) + a.x0;
    lcd.SetCellBlock(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, rows.data());
}

}  // namespace

int RunBus(const Options& options, std::FILE* errors, std::FILE* explain) {
    const lcdsim::controllers::ModuleInfo* info = lcdsim::controllers::FindModule(options.bus->module);
    if (info == nullptr) return Fail(errors, kExitBadInput, "unknown module " + options.bus->module);
    const ScriptSource source = ReadScriptSource(options.bus->path);
    if (source.error) return Fail(errors, kExitBadInput, *source.error);
    const std::string& name = source.name;

    // Every line is checked, and the frames counted, before anything runs.
    std::optional<std::string> error;
    std::size_t frames = 0, lines = 0;
    {
        lcdsim::controllers::BusLine parsed;
        ForEachLine(source.text, [&](std::string_view line, std::size_t number) {
            lines = number;
            if (auto e = lcdsim::controllers::ParseBusLine(line, info->chips, parsed)) {
                error = name + ":" + std::to_string(number) + ": " + *e;
                return false;
            }
            // The count rises on frame lines alone, because && stops earlier for the others. Frame
            // number kMaxFrames still passes and the next one is the error.
            if (parsed.kind == lcdsim::controllers::BusKind::Frame && ++frames > kMaxFrames) {
                error = name + ":" + std::to_string(number) + ": expected at most " + std::to_string(kMaxFrames) +
                        " frame lines";
                return false;
            }
            return true;
        });
    }
    if (error) return Fail(errors, kExitBadInput, *error);
    // This check needs the frame total, which is one reason the log is read through before it is
    // played.
    if (auto e = CheckFrameOutputs(options, frames)) return Fail(errors, kExitBadInput, *e);
    // The log has been checked in full by now, so a run with no outputs serves as a syntax check
    // and ends with status 0.
    if (options.outputs.empty() && !options.expect && !options.busExplain)
        return Fail(errors, 0,
                    name + ": read " + std::to_string(lines) + " line" + (lines == 1 ? "" : "s") +
                        "; no output was asked for (--cells, --pbm, --png, --export, --term, --expect or "
                        "--bus-explain)");

    // A bus log has no script texts to explain, but the output code takes an explainer. The empty
    // list is a named local because the explainer keeps a reference to it.
    const std::vector<Command> noCommands;
    const ScriptExplainer explainer(noCommands, name, options.textPath, false);
    fileio::OutputSet files;
    for (const RunInput& input : RunInputs(options, frames)) files.Protect(input.path, input.role);
    const RunTargets targets = AddRunOutputs(files, options, false, frames);
    if (auto e = files.Prepare()) return Fail(errors, kExitOutputFailed, *e);

    CellModel lcd;
    lcd.SetMatrix(info->height, info->width, lcd.DotSize());
    // The flag travels beside the value, so an explicit seed of 0 stays distinct from no seed at
    // all.
    lcdsim::controllers::Module module(*info, {options.busSeed.has_value(), options.busSeed.value_or(0)});
    lcdsim::controllers::BusPlayer player(module.Chip(), options.busExplain);
    // Puts the glass as it stands before the first line on the panel, so even an empty log has a
    // picture to output.
    Show(module.GetGlass(), lcd);
    const auto play = [&](CellModel& panel, const FrameHandler& onFrame) {
        // Stays true for an empty log, where the callback below never runs.
        bool going = true;
        std::size_t frame = 0;
        ForEachLine(source.text, [&](std::string_view line, std::size_t number) {
            lcdsim::controllers::BusKind kind = lcdsim::controllers::BusKind::Blank;
            player.Play(line, number, &kind);  // checked above
            // Must come before onFrame, which is handed the panel and would otherwise miss what
            // this line changed.
            Show(module.GetGlass(), panel);
            if (options.busExplain) {
                const std::string decoded = player.TakeExplained();
                std::fputs(decoded.c_str(), explain);
            }
            // Frames are numbered from 1. A false from onFrame ends the line walk and is passed on
            // as the result of `play`.
            if (kind == lcdsim::controllers::BusKind::Frame) going = onFrame(panel, ++frame);
            return going;
        });
        return going;
    };
    const FrameRun run = PlayAndMakeOutputs(frames, play, lcd, options, explainer, targets, files);
    if (run.error) return Fail(errors, run.badInput ? kExitBadInput : kExitOutputFailed, *run.error);
    // Flushed before the notes go to `errors`, so the order holds when both streams end in one
    // place.
    if (options.busExplain) std::fflush(explain);

    for (const std::string& note : player.NotEmulatedNotes()) Fail(errors, 0, name + ": note: " + note);
    if (player.Ignored() > 0) {
        const std::uint64_t n = player.Ignored();
        Fail(errors, 0,
             name + ": the " + info->controller + " ignored " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") +
                 " it does not take as commands; the first, " + HexDigits(player.FirstIgnoredByte(), 2) + ", at " +
                 name + ":" + std::to_string(player.FirstIgnoredLine()) + ": " + player.FirstIgnoredWhy());
        // Tested before Commit, so a strict run with ignored bytes returns with its prepared files
        // uncommitted.
        if (options.busStrict)
            return Fail(errors, kExitOutputFailed, name + ": --bus-strict: ignored bytes fail the run; no output was written");
    }
    if (auto e = files.Commit()) return Fail(errors, kExitOutputFailed, *e);
    // Differences are reported only after the outputs are committed, so the files of a differing
    // run are there to look at.
    for (const std::string& difference : run.differences) Fail(errors, kExitDiffers, difference);
    return run.differences.empty() ? 0 : kExitDiffers;
}

}  // namespace render
