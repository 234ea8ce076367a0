// The command line and the outputs, run as lcdsim-render runs them, inside
// a scratch directory. The input is words separated by zero bytes: the
// arguments, then, after an empty word, the script, which the scratch
// directory holds as s.lcd beside a file, a directory and two links. Words
// holding '/' are skipped, so every path stays in the scratch directory.
//
// Properties: the exit status is 0, 1 or 2; a failure is one message;
// no temporary file is ever left; a failed run leaves the directory exactly
// as it was (but for --expect differences, reported after the writing); a run that succeeds leaves the script as it was and a regular
// file at every output FILE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "controllers/bus_log.h"
#include "controllers/modules.h"
#include "fuzz/fuzz_check.h"
#include "render/explain_script.h"
#include "render/explain_sheet.h"
#include "render/frames.h"
#include "formats/looks.h"
#include "render/options.h"
#include "render/run.h"
#include "render/script.h"

using namespace lcdsim;

namespace {

namespace fs = std::filesystem;
using namespace render;
using namespace formats;

// Pictures above this many pixels are left out: they cost what the panel
// allows, seconds at the largest, which says nothing about the command line.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 20;

fs::path g_scratch;
int g_home = -1;  // libFuzzer's own directory, for its corpus and dictionary paths

// The scratch directory is the working directory for one run only.
class InScratch {
public:
    InScratch() { FUZZ_CHECK(chdir(g_scratch.c_str()) == 0); }
    ~InScratch() { FUZZ_CHECK(fchdir(g_home) == 0); }
    InScratch(const InScratch&) = delete;
    InScratch& operator=(const InScratch&) = delete;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Names, kinds and contents of everything in the scratch directory.
std::map<std::string, std::string> Listing() {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(g_scratch)) {
        const std::string name = fs::relative(entry.path(), g_scratch).string();
        if (entry.is_symlink())
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "dir";
        else
            entries[name] = "= " + Slurp(entry.path());
    }
    return entries;
}

void Reset(std::string_view script) {
    for (const auto& entry : fs::directory_iterator(g_scratch)) fs::remove_all(entry.path());
    std::ofstream(g_scratch / "s.lcd", std::ios::binary) << script;
    std::ofstream(g_scratch / "keep.txt", std::ios::binary) << "KEEP\n";
    fs::create_directory(g_scratch / "adir");
    fs::create_symlink("keep.txt", g_scratch / "link");
    fs::create_symlink("missing.txt", g_scratch / "dangling");
}

// The frame lines of the bus log a --bus run replays: s.lcd holds it, or
// it is standard input, which is empty.
std::size_t BusFrames(const Options& options, std::string_view script) {
    const controllers::ModuleInfo* module = controllers::FindModule(options.bus->module);
    if (module == nullptr || options.bus->path != "s.lcd") return 0;
    std::size_t frames = 0;
    controllers::BusLine line;
    while (!script.empty()) {
        const std::size_t nl = script.find('\n');
        if (controllers::ParseBusLine(script.substr(0, nl), module->chips, line)) return 0;  // the run fails
        frames += line.kind == controllers::BusKind::Frame ? 1 : 0;
        if (nl == std::string_view::npos) break;
        script.remove_prefix(nl + 1);
    }
    return frames;
}

// The largest picture the run could paint, at its scale.
std::int64_t LargestPicture(const Options& options, std::string_view script) {
    if (options.bus) {
        const controllers::ModuleInfo* module = controllers::FindModule(options.bus->module);
        const std::int64_t glass = module == nullptr ? 0
                                                     : (std::int64_t{module->width} * kDefaultDotSize + 1) *
                                                           (std::int64_t{module->height} * kDefaultDotSize + 1);
        const auto frames = static_cast<std::int64_t>(std::max<std::size_t>(1, BusFrames(options, script)));
        return glass * options.scale * options.scale * frames;
    }
    bool painted = false, sheet = false;
    for (const OutputRequest& o : options.outputs) {
        painted = painted || o.kind == OutputKind::Png;
        sheet = sheet || o.kind == OutputKind::ExplainSheet;
    }
    const ParsedScript parsed = ParseScript(script, {}, options.textPath);
    if (parsed.error) return 0;
    const std::int64_t scale2 = std::int64_t{options.scale} * options.scale;
    std::int64_t largest = 0;
    if (painted) {
        largest = std::int64_t{kDefaultCols * kDefaultDotSize + 1} * (kDefaultRows * kDefaultDotSize + 1);
        for (const Command& c : parsed.commands)
            if (c.kind == CommandKind::Matrix)
                largest = std::max(largest, (std::int64_t{c.args[0]} * c.args[2] + 1) * (std::int64_t{c.args[1]} * c.args[2] + 1));
    }
    if (sheet) {
        const ScriptExplainer explainer(parsed.commands, "s.lcd", options.textPath, options.explainTexts);
        const plat::Size size = SheetPixelSize(explainer.SheetReports());
        largest = std::max(largest, std::int64_t{size.cx} * size.cy);
    }
    // Each frame makes every output again.
    const auto frames = static_cast<std::int64_t>(std::max<std::size_t>(1, CountFrames(parsed.commands)));
    return largest * scale2 * frames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "lcdsim-fuzz-cli-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    g_scratch = pattern;
    g_home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_home < 0) std::abort();
    // Standard output takes "-" outputs; standard input gives an empty script.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0) std::abort();
    close(null);
    std::atexit([] { fs::remove_all(g_scratch); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words{"lcdsim-render"};
    std::string_view script;
    for (std::string_view rest = input;;) {
        const std::size_t zero = rest.find('\0');
        const std::string_view word = rest.substr(0, zero);
        if (word.empty() && zero != std::string_view::npos) {
            script = rest.substr(zero + 1);
            break;
        }
        if (word.find('/') != std::string_view::npos) return 0;
        if (!word.empty()) words.emplace_back(word);
        if (zero == std::string_view::npos) break;
        rest.remove_prefix(zero + 1);
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const ParsedOptions parsed = ParseOptions(static_cast<int>(words.size()), argv.data());
    if (parsed.error) {
        FUZZ_CHECK(parsed.error->ends_with(" (see --help)"));
        return 0;
    }
    const Options& options = parsed.options;
    if (options.help || options.version) return 0;
    if (LargestPicture(options, script) > kMaxPicturePixels) return 0;

    const InScratch here;
    Reset(script);
    const std::map<std::string, std::string> before = Listing();
    char* message = nullptr;
    std::size_t length = 0;
    std::FILE* errors = open_memstream(&message, &length);
    FUZZ_CHECK(errors != nullptr);
    const int status = Run(options, errors);
    std::fclose(errors);
    const std::string said(message, length);
    std::free(message);

    FUZZ_CHECK(status == 0 || status == kExitOutputFailed || status == kExitBadInput);
    const std::map<std::string, std::string> after = Listing();
    // The writer's temporary names: ".lcdsim-" and six characters.
    const auto named = [&options](const std::string& name) {
        for (const OutputRequest& o : options.outputs)
            if (o.path == name) return true;
        return false;
    };
    for (const auto& [name, what] : after)
        FUZZ_CHECK(!(name.rfind(".lcdsim-", 0) == 0 && name.size() == 14 && !named(name) && !before.contains(name)));
    if (status != 0) {
        // One message; a name the user gave may hold a line break of its own.
        FUZZ_CHECK(said.rfind("lcdsim-render: ", 0) == 0 && said.ends_with('\n'));
        // A frame that differs from its --expect frame fails the run after
        // the outputs are written; every other failure writes nothing.
        if (!options.expect || status == kExitBadInput) FUZZ_CHECK(after == before);
        return 0;
    }
    FUZZ_CHECK(after.at("s.lcd") == before.at("s.lcd") || options.script != "s.lcd");
    const ParsedScript commands = ParseScript(script, {}, options.textPath);
    const std::size_t frames = options.bus ? BusFrames(options, script) : commands.error ? 0 : CountFrames(commands.commands);
    const auto isFile = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    for (const OutputRequest& o : options.outputs) {
        if (o.path == "-") continue;
        if (frames == 0) FUZZ_CHECK(isFile(o.path));
        for (std::size_t n = 1; n <= frames; ++n) FUZZ_CHECK(isFile(NumberedPath(o.path, n)));
    }
    return 0;
}
