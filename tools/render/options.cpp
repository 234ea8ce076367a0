/*
 * Turns the argument vector into a ParsedOptions, stopping at the first usage error. Each output
 * option goes through AddOutput, which checks its file name against those already taken; what is
 * left after the options is the script name.
 */
#include "options.h"

#include <getopt.h>

#include <algorithm>

namespace render {

namespace {

// Values start at 256, above any single-byte character, so they cannot collide with 'h', ':' or
// '?' from getopt_long.
enum LongOnly { kCells = 256, kPbm, kPng, kVersion };

const option kLongOptions[] = {
    {"cells", required_argument, nullptr, kCells},
    {"pbm", required_argument, nullptr, kPbm},
    {"png", required_argument, nullptr, kPng},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Gives the long spelling when the table has one, so 256 becomes --cells and 'h' becomes --help;
// other codes are shown as a short option.
std::string OptionName(int code) {
    for (const option& o : kLongOptions)
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    return "-" + std::string(1, static_cast<char>(code));
}

// Returns an error text, or nullopt once the request is stored. Names are compared as plain text,
// so a.png and ./a.png count as different files.
std::optional<std::string> AddOutput(Options& options, OutputKind kind, const char* path) {
    const std::string name(path);
    if (name.empty()) return "expected a FILE name for an output, got an empty one";
    const bool taken = std::any_of(options.outputs.begin(), options.outputs.end(),
                                   [&](const OutputRequest& o) { return o.path == name; });
    // Standard output may be named repeatedly.
    if (taken && name != "-") return "expected each output FILE once, got " + name + " twice";
    options.outputs.push_back({kind, name});
    return std::nullopt;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Silences getopt's own messages, since errors are returned to the caller.
    opterr = 0;
    optind = 0;  // glibc: start afresh
    // The leading colon makes a missing argument come back as ':' instead of '?', which keeps it
    // apart from an unknown option.
    for (int c; (c = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1;) {
        std::optional<std::string> error;
        switch (c) {
        case kCells: error = AddOutput(o, OutputKind::Cells, optarg); break;
        case kPbm: error = AddOutput(o, OutputKind::Pbm, optarg); break;
        case kPng: error = AddOutput(o, OutputKind::Png, optarg); break;
        case 'h': o.help = true; break;
        case kVersion: o.version = true; break;
        case ':': error = "expected a FILE after " + OptionName(optopt); break;
        default:
            // For an unknown short option optopt holds its letter; for an unknown long one it is
            // 0, and the word just consumed is quoted instead.
            error = "unknown option " + std::string(optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt))
                                                                : argv[optind - 1]);
        }
        if (error) {
            parsed.error = *error + " (see --help)";
            return parsed;
        }
    }
    if (argc - optind > 1) {
        parsed.error = "expected at most one SCRIPT, got " + std::to_string(argc - optind) + " (see --help)";
        return parsed;
    }
    if (optind < argc) o.script = argv[optind];
    return parsed;
}

std::string VersionText() { return std::string("lcdsim-render ") + LCDSIM_VERSION + "\n"; }

}  // namespace render
