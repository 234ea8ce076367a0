/*
 * Checks and stores the command-line options for importing, comparing and showing frames. The Add
 * and Set functions handle one option at a time: they return a message when the value is refused
 * and otherwise change Options and return nullopt. CheckFrameOptions then looks at the options
 * together, so it has to run after the last one is stored. AddImport also moves getopt's global
 * optind, since its option takes two words.
 */
#include "render/frame_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>

#include "render/term.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

std::optional<std::string> AddImport(Options& options, const char* formatName, int argc, char** argv) {
    const std::optional<ImportFormat> format = ParseImportFormat(formatName);
    if (!format)
        return "expected an --import FORMAT (" + ImportFormatList() + "), got \"" + std::string(formatName) + "\"";
    // Relies on optind being the index of the word after FORMAT, as getopt_long leaves it once it
    // has taken an option's argument.
    if (optind >= argc) return "expected a FILE after --import " + std::string(formatName);
    if (options.import) return "expected --import once";
    // Advancing optind takes FILE out of getopt's hands; otherwise it would be parsed again as an
    // operand or an option.
    const std::string path = argv[optind++];
    if (path.empty()) return "expected a FILE name for --import, got an empty one";
    // Most likely a forgotten FILE, as for the outputs.
    if (path.size() > 1 && path[0] == '-')
        return "expected a FILE after --import " + std::string(formatName) + ", got the option \"" + path +
               "\" (write ./" + path + " for a file of that name)";
    options.import = FrameImport{*format, path};
    return std::nullopt;
}

// Unlike --import and --expect, a repeated --size is accepted and the last one holds.
std::optional<std::string> SetFrameSize(Options& options, std::string_view text) {
    const std::optional<FrameSize> size = ParseFrameSize(text);
    if (!size)
        return "expected a --size WxH of at most " + std::to_string(kMaxMatrixWidth) + "x" +
               std::to_string(kMaxMatrixHeight) + " cells, got \"" + std::string(text) + "\"";
    options.importSize = size;
    return std::nullopt;
}

std::optional<std::string> SetExpect(Options& options, const char* path) {
    if (options.expect) return "expected --expect once";
    const std::string name = path;
    // The length test lets a lone "-" through to the file name check below instead of calling it
    // an option.
    if (name.size() > 1 && name[0] == '-')
        return "expected a FILE after --expect, got the option \"" + name + "\" (write ./" + name +
               " for a file of that name)";
    if (!FormatOfFileName(name))
        return "expected an --expect FILE ending in one of " + ImportExtensionList() + ", which names its format, got \"" +
               name + "\"";
    options.expect = name;
    return std::nullopt;
}

std::optional<std::string> SetDiffPng(Options& options, const char* path) {
    if (options.diffPng) return "expected --diff-png once";
    const std::string name = path;
    if (name.empty() || name == "-") return "expected a FILE name for --diff-png, got \"" + name + "\"";
    options.diffPng = name;
    return std::nullopt;
}

// Reports the first conflict found, or nullopt. It changes nothing in the options.
std::optional<std::string> CheckFrameOptions(const Options& o, bool termWidthGiven) {
    const bool raw = o.import && IsRawLayout(o.import->format);
    if (raw && !o.importSize)
        return "expected --size WxH with --import " + std::string(ImportFormatName(o.import->format)) +
               ", whose bytes carry no size";
    if (o.importSize && !raw) return "expected --import pages, ks0108 or rows with --size";
    if (o.diffPng && !o.expect) return "expected --expect with --diff-png";
    if (o.update && !o.expect) return "expected --expect with --update";
    const bool term = std::any_of(o.outputs.begin(), o.outputs.end(),
                                  [](const OutputRequest& r) { return r.kind == OutputKind::Term; });
    if (termWidthGiven && !term) return "expected --term with --term-width";
    // Reading a file that this run also writes would compare with, or start
    // from, a frame about to be replaced.
    std::vector<std::string> written;
    // Standard output is left out, as it is no file that could be read back or replaced.
    for (const OutputRequest& r : o.outputs)
        if (r.path != "-") written.push_back(r.path);
    if (o.diffPng) {
        if (std::find(written.begin(), written.end(), *o.diffPng) != written.end())
            return "expected each output FILE once, got " + *o.diffPng + " twice";
        written.push_back(*o.diffPng);
    }
    // An absent option is an empty optional and is skipped. The file that --update rewrites is not
    // among the written ones, so --expect together with --update passes.
    for (const std::optional<std::string>& read : {o.expect, o.import ? std::optional(o.import->path) : std::nullopt})
        if (read && std::find(written.begin(), written.end(), *read) != written.end())
            return "expected " + *read + " to be read or written, not both";
    const bool scriptFromStdin = o.scriptGiven && o.script == "-";
    // Standard input can be consumed only once, so the frame and the script cannot both come from
    // it.
    if (o.import && o.import->path == "-" && scriptFromStdin)
        return "expected standard input for one of --import and SCRIPT, not both";
    return std::nullopt;
}

std::optional<std::string> SetTermWidth(Options& options, std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses leftovers such as "80x". Empty text and
    // numbers too large for int are reported through ec.
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > kMaxTermWidth)
        return "expected a --term-width from 1 to " + std::to_string(kMaxTermWidth) + ", got \"" + std::string(text) +
               "\"";
    options.termWidth = value;
    return std::nullopt;
}

}  // namespace render
