// The renderer's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

enum class OutputKind { Cells, Pbm, Png };

struct OutputRequest {
    OutputKind kind;
    std::string path;  // "-" is standard output
};

struct Options {
    std::string script = "-";  // "-" is standard input
    std::vector<OutputRequest> outputs;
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
