/*
 * Turns the command line into an Options value, or into one error message that ends in a pointer
 * to --help. ParseOptions drives getopt_long over the option table; each option either sets a
 * field directly or goes through a helper that checks its argument and returns an error text, and
 * the first error ends the parse. Options that take two words read the second through getopt's
 * global optind, so those helpers work only inside the loop. Checks on combinations wait until
 * every word has been read, because options may come in any order.
 */
#include "render/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

#include "controllers/modules.h"
#include "render/frame_options.h"
#include "formats/looks.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

// The codes start at 256, above every character value, so they cannot collide with 'h' or with the
// ':' and '?' that getopt_long returns for errors.
enum LongOnly {
    kCells = 256, kPbm, kPng, kExport, kName, kLook, kScale, kUnicode, kExplain, kExplainPng, kVersion,
    kImport, kSize, kExpect, kDiffPng, kTerm, kTermWidth, kUpdate, kBus, kBusStrict, kBusExplain, kBusSeed,
    kFirmware, kFirmwareCp949
};

// The null third field makes getopt_long return the code in the fourth. The row of zeros ends the
// table for getopt_long, and the loops over the table below have to pass over it, as its name is
// null. Two-word options are marked as taking one argument; their helpers fetch the other word.
const option kLongOptions[] = {
    {"cells", required_argument, nullptr, kCells},
    {"pbm", required_argument, nullptr, kPbm},
    {"png", required_argument, nullptr, kPng},
    {"export", required_argument, nullptr, kExport},
    {"name", required_argument, nullptr, kName},
    {"look", required_argument, nullptr, kLook},
    {"scale", required_argument, nullptr, kScale},
    {"unicode", no_argument, nullptr, kUnicode},
    {"explain", no_argument, nullptr, kExplain},
    {"explain-png", required_argument, nullptr, kExplainPng},
    {"import", required_argument, nullptr, kImport},
    {"size", required_argument, nullptr, kSize},
    {"expect", required_argument, nullptr, kExpect},
    {"diff-png", required_argument, nullptr, kDiffPng},
    {"update", no_argument, nullptr, kUpdate},
    {"term", no_argument, nullptr, kTerm},
    {"term-width", required_argument, nullptr, kTermWidth},
    {"firmware", required_argument, nullptr, kFirmware},
    {"firmware-cp949", no_argument, nullptr, kFirmwareCp949},
    {"bus", required_argument, nullptr, kBus},
    {"bus-strict", no_argument, nullptr, kBusStrict},
    {"bus-explain", no_argument, nullptr, kBusExplain},
    {"bus-seed", required_argument, nullptr, kBusSeed},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// What an option takes, for the message when it is missing.
std::string OptionUsage(int code) {
    for (const option& o : kLongOptions) {
        if (o.name == nullptr || o.val != code) continue;
        const std::string name = std::string("--") + o.name;
        switch (code) {
        case kExport:
        case kImport: return "a FORMAT and a FILE after " + name;
        case kBus: return "a MODULE and a FILE after " + name;
        case kBusSeed: return "a number N after " + name;
        case kSize: return "a size WxH after " + name;
        case kTermWidth: return "a number N after " + name;
        case kName: return "a NAME after " + name;
        case kLook: return "a look NAME after " + name;
        case kFirmware: return "a DIR after " + name;
        case kScale: return "a number N after " + name;
        default: return "a FILE after " + name;
        }
    }
    return "an argument after -" + std::string(1, static_cast<char>(code));
}

// The name the user typed for an option, as getopt_long matched it.
std::string OptionName(int code) {
    for (const option& o : kLongOptions)
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    return "-" + std::string(1, static_cast<char>(code));
}

// A FILE that begins with '-' is most likely the next option, taken as the
// argument of one that lacks its own.
std::optional<std::string> CheckOutputPath(const std::string& option, const std::string& path) {
    if (path.empty()) return "expected a FILE name for an output, got an empty one";
    // A lone "-" has length 1 and passes as standard output. In "--pbm --png x.png" getopt_long
    // takes "--png" as the FILE of --pbm, and this turns it down by name instead of creating such
    // a file.
    if (path.size() > 1 && path.front() == '-')
        return "expected a FILE after " + option + ", got \"" + path +
               "\", which looks like an option; to name a file that begins with '-', write ./" + path;
    return std::nullopt;
}

// "--ex" matches several long options: getopt_long calls it unknown.
std::string UnknownOption(const char* given) {
    const std::string word(given);
    if (word.rfind("--", 0) != 0 || word.size() == 2)
        return "unknown option " + word;
    // Cuts off the dashes and any "=value": in "--ex=5" the '=' is at 4, so 4 - 2 = 2 characters
    // are kept, "ex". The table then yields --export, --explain, --explain-png and --expect, in
    // table order, as the candidates.
    const std::string prefix = word.substr(2, word.find('=') == std::string::npos ? std::string::npos
                                                                                    : word.find('=') - 2);
    std::string candidates;
    int count = 0;
    for (const option& o : kLongOptions)
        if (o.name != nullptr && std::string_view(o.name).substr(0, prefix.size()) == prefix) {
            candidates += (count++ == 0 ? "" : ", ") + std::string("--") + o.name;
        }
    if (count > 1) return "ambiguous option --" + prefix + " (could be " + candidates + ")";
    return "unknown option --" + prefix;
}

std::optional<std::string> AddOutput(Options& options, OutputRequest request, int code) {
    if (auto error = CheckOutputPath(OptionName(code), request.path)) return error;
    // Paths are compared as typed, so a.png and ./a.png both pass here. "-" may be repeated, since
    // several outputs can follow one another on standard output.
    const bool taken = std::any_of(options.outputs.begin(), options.outputs.end(),
                                   [&](const OutputRequest& o) { return o.path == request.path; });
    if (taken && request.path != "-") return "expected each output FILE once, got " + request.path + " twice";
    options.outputs.push_back(std::move(request));
    return std::nullopt;
}

// --export FORMAT FILE: getopt hands over FORMAT; FILE is the next word,
// taken whatever it looks like, so "-" (standard output) serves too.
std::optional<std::string> AddExport(Options& options, const char* formatName, int argc, char** argv) {
    const std::optional<ExportFormat> format = ParseExportFormat(formatName);
    if (!format)
        return "expected an --export FORMAT (" + ExportFormatList() + "), got \"" + std::string(formatName) + "\"";
    // optind already points past FORMAT. It must be tested against argc first, as the word at argc
    // is a null pointer. Stepping it past FILE makes getopt_long go on after it: in "--export c
    // logo.h --name logo" the next option read is --name, and logo.h is not mistaken for the
    // SCRIPT.
    if (optind >= argc) return "expected a FILE after --export " + std::string(formatName);
    const char* path = argv[optind++];
    // Checked here so that the message can name the FORMAT too; the check in AddOutput, which
    // knows just the option, then passes for the same path.
    if (auto error = CheckOutputPath("--export " + std::string(formatName), path)) return error;
    return AddOutput(options, {OutputKind::Export, path, *format}, kExport);
}

std::optional<std::string> SetLook(Options& options, const char* name) {
    if (!IsLookName(name)) return "expected a --look (" + LookNames() + "), got \"" + std::string(name) + "\"";
    options.look = name;
    return std::nullopt;
}

std::optional<std::string> SetScale(Options& options, std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: from_chars stops at the first character it cannot use, so "2x" gives
    // 2 without an error and is caught by the end pointer, while a number too large for an int is
    // caught by ec. The range is tested last, and options.scale stays as it was on failure.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > kMaxScale)
        return "expected a --scale from 1 to " + std::to_string(kMaxScale) + ", got \"" + std::string(text) + "\"";
    options.scale = value;
    return std::nullopt;
}

std::optional<std::string> SetName(Options& options, const char* name) {
    if (auto error = CheckExportName(name)) return error;
    options.exportName = name;
    return std::nullopt;
}

// --bus MODULE FILE: as --export, FILE is the next word, so "-" serves.
std::optional<std::string> SetBus(Options& options, const char* module, int argc, char** argv) {
    // The module is looked up before FILE is read, so a mistyped name is reported even when FILE
    // is lacking too.
    if (lcdsim::controllers::FindModule(module) == nullptr)
        return "expected a --bus MODULE (" + lcdsim::controllers::ModuleNames() + "), got \"" + std::string(module) + "\"";
    if (optind >= argc) return "expected a FILE after --bus " + std::string(module);
    const std::string path = argv[optind++];
    // FILE is read here, not written, so CheckOutputPath does not apply and a name that begins
    // with '-' is accepted; an empty one is not.
    if (path.empty()) return "expected a FILE after --bus " + std::string(module) + ", got an empty one";
    options.bus = BusReplay{module, path};
    return std::nullopt;
}

std::optional<std::string> SetBusSeed(Options& options, std::string_view text) {
    // The unsigned 32-bit type sets the range by itself: 4294967296 is reported as out of range,
    // and "-1" is refused because from_chars takes no minus sign for an unsigned value.
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
        return "expected a --bus-seed from 0 to 4294967295, got \"" + std::string(text) + "\"";
    options.busSeed = value;
    return std::nullopt;
}

// --bus replaces the script; its companions need it.
std::optional<std::string> CheckBus(const Options& o) {
    // Without --bus its companions are errors and nothing else needs checking. With it, whatever
    // would supply another panel or needs a script's text strings is refused.
    if (!o.bus) {
        if (o.busStrict) return std::string("expected --bus with --bus-strict");
        if (o.busExplain) return std::string("expected --bus with --bus-explain");
        if (o.busSeed) return std::string("expected --bus with --bus-seed");
        return std::nullopt;
    }
    if (o.scriptGiven) return "expected no SCRIPT with --bus, which replays " + o.bus->path + " instead";
    if (o.import) return std::string("expected either --bus or --import, not both");
    if (o.explainTexts) return std::string("expected a SCRIPT for --explain, not --bus");
    for (const OutputRequest& r : o.outputs) {
        if (r.kind == OutputKind::ExplainSheet) return std::string("expected a SCRIPT for --explain-png, not --bus");
        // This covers --term as well, whose request is stored with the path "-".
        if (o.busExplain && r.path == "-")
            return std::string("expected the outputs in files with --bus-explain, which prints on standard output");
    }
    return std::nullopt;
}

// The parameter is a plain function pointer, so the lambdas passed in may not capture anything.
bool Requested(const Options& o, bool (*match)(const OutputRequest&)) {
    return std::any_of(o.outputs.begin(), o.outputs.end(), match);
}

// --firmware writes the kit and nothing else: it needs no panel.
std::optional<std::string> CheckFirmware(const Options& o) {
    if (!o.firmwareDir) {
        if (o.firmwareCp949) return std::string("expected --firmware DIR with --firmware-cp949");
        return std::nullopt;
    }
    // A text path other than Cp949 means that --unicode was given. --look and --name are not
    // listed because no output can be requested at this point, so CheckModifiers refuses them
    // afterwards.
    if (o.scriptGiven || o.import || o.expect || !o.outputs.empty() || o.textPath != TextPath::Cp949 ||
        o.explainTexts || o.bus || o.busStrict || o.busExplain || o.busSeed)
        return std::string("expected --firmware DIR alone (with --firmware-cp949 at most): it writes the firmware "
                           "text kit and reads no script");
    return std::nullopt;
}

// Options that shape an output nobody asked for are most likely a slip.
std::optional<std::string> CheckModifiers(const Options& o, bool lookGiven, bool scaleGiven, bool nameGiven) {
    // The three flags are passed in because the fields alone cannot tell a default from the same
    // value typed by the user: --scale 1 without a picture is still an error.
    const bool painted = Requested(o, [](const OutputRequest& r) {
        return r.kind == OutputKind::Png || r.kind == OutputKind::ExplainSheet;
    });
    const bool termed = Requested(o, [](const OutputRequest& r) { return r.kind == OutputKind::Term; });
    if (lookGiven && !painted && !termed) return "expected --png, --explain-png or --term with --look";
    // --diff-png counts for --scale but not for --look, as that picture is enlarged but keeps the
    // window's look.
    if (scaleGiven && !painted && !o.diffPng) return "expected --png, --explain-png or --diff-png with --scale";
    const bool named = Requested(o, [](const OutputRequest& r) {
        return r.kind == OutputKind::Export && (r.format == ExportFormat::C || r.format == ExportFormat::Xbm);
    });
    if (nameGiven && !named) return "expected --export c or --export xbm with --name";
    return std::nullopt;
}

}  // namespace

ParsedOptions ParseOptions(int argc, char** argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    bool lookGiven = false, scaleGiven = false, nameGiven = false, termWidthGiven = false;
    // Silences getopt_long's own messages, since errors are returned to the caller for printing.
    opterr = 0;
    optind = 0;  // glibc: start afresh
    // The leading ':' makes getopt_long return ':' for a missing argument instead of '?', which
    // lets the two cases have different messages.
    for (int c; (c = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1;) {
        std::optional<std::string> error;
        switch (c) {
        case kCells: error = AddOutput(o, {OutputKind::Cells, optarg}, c); break;
        case kPbm: error = AddOutput(o, {OutputKind::Pbm, optarg}, c); break;
        case kPng: error = AddOutput(o, {OutputKind::Png, optarg}, c); break;
        case kExplainPng: error = AddOutput(o, {OutputKind::ExplainSheet, optarg}, c); break;
        case kExport: error = AddExport(o, optarg, argc, argv); break;
        case kName:
            nameGiven = true;
            error = SetName(o, optarg);
            break;
        case kLook:
            lookGiven = true;
            error = SetLook(o, optarg);
            break;
        case kScale:
            scaleGiven = true;
            error = SetScale(o, optarg);
            break;
        case kImport: error = AddImport(o, optarg, argc, argv); break;
        case kSize: error = SetFrameSize(o, optarg); break;
        case kExpect: error = SetExpect(o, optarg); break;
        case kDiffPng:
            // --diff-png is not one of the outputs, so it does not pass through AddOutput and
            // needs this check of its own.
            error = CheckOutputPath(OptionName(c), optarg);
            if (!error) error = SetDiffPng(o, optarg);
            break;
        case kTerm:
            // Repeating --term has no further effect, so the panel is printed once. Its path "-"
            // sends it to standard output like any other output.
            if (!Requested(o, [](const OutputRequest& r) { return r.kind == OutputKind::Term; }))
                o.outputs.push_back({OutputKind::Term, "-"});
            break;
        case kTermWidth:
            termWidthGiven = true;
            error = SetTermWidth(o, optarg);
            break;
        case kBus: error = SetBus(o, optarg, argc, argv); break;
        case kBusStrict: o.busStrict = true; break;
        case kBusExplain: o.busExplain = true; break;
        case kBusSeed: error = SetBusSeed(o, optarg); break;
        case kUnicode: o.textPath = TextPath::Unicode; break;
        case kExplain: o.explainTexts = true; break;
        case kUpdate: o.update = true; break;
        case kFirmware:
            if (o.firmwareDir) error = "expected --firmware once";
            else if (*optarg == '\0') error = "expected a DIR after --firmware, got an empty name";
            else o.firmwareDir = optarg;
            break;
        case kFirmwareCp949: o.firmwareCp949 = true; break;
        case 'h': o.help = true; break;
        case kVersion: o.version = true; break;
        // optopt holds the code of the option that lacks its argument, and OptionUsage turns it
        // into words, such as "a size WxH after --size".
        case ':': error = "expected " + OptionUsage(optopt); break;
        default:
            error = optopt != 0 ? "unknown option -" + std::string(1, static_cast<char>(optopt))
                                : UnknownOption(argv[optind - 1]);
        }
        if (error) {
            parsed.error = *error + " (see --help)";
            return parsed;
        }
    }
    // getopt_long moves the words that are neither options nor their arguments to the end, so
    // those left from optind on are the SCRIPTs, even when one stood before an option.
    if (argc - optind > 1) {
        parsed.error = "expected at most one SCRIPT, got " + std::to_string(argc - optind) + " (see --help)";
        return parsed;
    }
    if (optind < argc) {
        o.script = argv[optind];
        o.scriptGiven = true;
    }
    // Help and version skip the checks on combinations, so "--help --bus-strict" still shows the
    // help. A faulty argument or a second SCRIPT has been reported by now, even beside --help.
    if (o.help || o.version) return parsed;
    // One error is reported, the first found. The firmware check leads, so --firmware with --bus
    // is answered by the rule that --firmware stands alone rather than by a complaint about the
    // bus options.
    if (auto firmwareError = CheckFirmware(o)) parsed.error = *firmwareError + " (see --help)";
    else if (auto error = CheckModifiers(o, lookGiven, scaleGiven, nameGiven)) parsed.error = *error + " (see --help)";
    else if (auto busError = CheckBus(o)) parsed.error = *busError + " (see --help)";
    else if (auto frameError = CheckFrameOptions(o, termWidthGiven)) parsed.error = *frameError + " (see --help)";
    return parsed;
}

// Ends in a newline because main writes it with fputs, which adds none.
std::string VersionText() { return std::string("lcdsim-render ") + LCDSIM_VERSION + "\n"; }

}  // namespace render
