// The renderer's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/export.h"
#include "render/script.h"

namespace render {

enum class OutputKind { Cells, Pbm, Png, Export, ExplainSheet };

struct OutputRequest {
    OutputKind kind;
    std::string path;                          // "-" is standard output
    ExportFormat format = ExportFormat::Pages;  // Export only
};

struct Options {
    std::string script = "-";  // "-" is standard input
    std::vector<OutputRequest> outputs;
    std::string look = "window";  // a name FindLook knows
    int scale = 1;                // within 1..kMaxScale
    std::string exportName = std::string(kDefaultExportName);  // passed CheckExportName
    TextPath textPath = TextPath::Cp949;
    bool explainTexts = false;  // --explain: every text command is explained too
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
