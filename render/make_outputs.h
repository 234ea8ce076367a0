// Turning the finished panel into every requested output, written through
// the one file writer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "file_io/safe_file.h"
#include "cells/cell_model.h"
#include "render/explain_script.h"
#include "render/options.h"

namespace lcdsim::render {

// Where the outputs of a run are in its fileio::OutputSet.
struct OutputTargets {
    std::optional<std::size_t> explanation;  // standard output, when the script explains something
    std::vector<std::size_t> requests;       // one for each of Options::outputs
};

// Adds the explanation (when `explained`) and every requested output.
OutputTargets AddOutputs(fileio::OutputSet& files, const Options& options, bool explained);

// Makes the outputs into `files`, which must have been prepared; the caller
// commits them. Memory stays bounded by the panel, whatever the number of
// outputs: each distinct format is made once, straight into the temporary
// file of its first output that is replaced, and copied from there to the
// other files that ask for it. Outputs written in place (standard output, a
// device, a FIFO) come after every file, in the order requested, the
// explanation first; a format that only they ask for is made once and kept
// for its repeats. The error names the output: "FILE: ...".
std::optional<std::string> MakeOutputs(CellModel& lcd, const Options& options, const ScriptExplainer& explainer,
                                       const OutputTargets& targets, fileio::OutputSet& files);

}  // namespace render
