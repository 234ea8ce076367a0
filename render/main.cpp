// lcdsim-render: the panel without its window, driven by a script.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <new>

#include "render/options.h"
#include "render/run.h"
#include "render/term.h"

using namespace lcdsim;

int main(int argc, char** argv) {
    // A closed pipe on standard output is then an error to clean up after,
    // not a signal that leaves temporary files behind.
    std::signal(SIGPIPE, SIG_IGN);
    const render::ParsedOptions parsed = render::ParseOptions(argc, argv);
    if (parsed.error) {
        std::fprintf(stderr, "lcdsim-render: %s\n", parsed.error->c_str());
        return render::kExitBadInput;
    }
    if (parsed.options.help) return std::fputs(render::HelpText().c_str(), stdout) < 0;
    if (parsed.options.version) return std::fputs(render::VersionText().c_str(), stdout) < 0;
    render::Options options = parsed.options;
    if (options.termWidth == 0) options.termWidth = render::TerminalWidth();
    options.termColour = render::StandardOutputIsTerminal();
    // The snapshot convention: LCDSIM_UPDATE=1 is --update for every run
    // that has an --expect frame.
    if (const char* update = std::getenv("LCDSIM_UPDATE"); update != nullptr && std::string_view(update) == "1")
        options.update = options.expect.has_value();
    try {
        return render::Run(options, stderr);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lcdsim-render: out of memory\n");
        return render::kExitOutputFailed;
    }
}
