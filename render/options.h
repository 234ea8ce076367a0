// The renderer's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/export.h"
#include "formats/import.h"
#include "render/script.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

enum class OutputKind { Cells, Pbm, Png, Export, ExplainSheet, Term };

struct OutputRequest {
    OutputKind kind;
    std::string path;                          // "-" is standard output
    ExportFormat format = ExportFormat::Pages;  // Export only
};

// --import FORMAT FILE: the frame the panel starts from.
struct FrameImport {
    ImportFormat format = ImportFormat::Pbm;
    std::string path;  // "-" is standard input
};

// --bus MODULE FILE: the bus log replayed on a module instead of a script.
struct BusReplay {
    std::string module;  // a name controllers::FindModule knows
    std::string path;    // "-" is standard input
};

struct Options {
    std::string script = "-";  // "-" is standard input
    bool scriptGiven = false;  // with --import and no SCRIPT, the frame alone is the panel
    std::optional<FrameImport> import;
    std::optional<FrameSize> importSize;  // --size WxH, given for the raw layouts and only for them
    std::optional<std::string> expect;   // --expect FILE, its format named by its extension
    std::optional<std::string> diffPng;  // --diff-png FILE, only with --expect
    // --update, only with --expect (or LCDSIM_UPDATE=1, which the caller
    // reads): an expected frame that is missing or differs is written anew.
    bool update = false;
    int termWidth = 0;                   // --term-width N; 0: the terminal's width
    bool termColour = false;             // --term in the look's colours; the caller sets it
    std::vector<OutputRequest> outputs;
    std::string look = "window";  // a name FindLook knows
    int scale = 1;                // within 1..kMaxScale
    std::string exportName = std::string(kDefaultExportName);  // passed CheckExportName
    TextPath textPath = TextPath::Cp949;
    bool explainTexts = false;  // --explain: every text command is explained too
    std::optional<std::string> firmwareDir;  // --firmware DIR: write the firmware text kit there, and nothing else
    bool firmwareCp949 = false;              // --firmware-cp949: the kit draws CP949 strings too
    std::optional<BusReplay> bus;
    bool busStrict = false;              // --bus-strict: an ignored byte fails the run
    bool busExplain = false;             // --bus-explain: each transaction decoded on standard output
    std::optional<std::uint32_t> busSeed;  // --bus-seed N: power-on RAM from a seed, not zero
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::optional<std::string> error;  // a usage error, without the program name
};

// Parses with getopt_long; may be called more than once.
ParsedOptions ParseOptions(int argc, char** argv);

std::string HelpText();
std::string VersionText();

}  // namespace render
