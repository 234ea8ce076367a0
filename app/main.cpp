// The process entry. `lcdsim --help` and `lcdsim --version` answer on
// standard output and end, as a Linux user expects of any program;
// everything else goes to the framework's entry routine, which finds the
// application object and calls its InitInstance. The dialog itself takes
// no options: other arguments are passed on untouched and change nothing.
#include <cstdio>
#include <cstring>

#include "platform/qt/qt_backend.h"
#include "res/resources.h"

using namespace lcdsim;

namespace {

constexpr char kHelp[] =
    "Usage: lcdsim [--help | --version]\n"
    "Show a monochrome graphic dot-matrix LCD module as a panel of square cells\n"
    "on a grey grid, with Korean labels. The fields and buttons under the panel\n"
    "set the matrix size and the cell pitch, write CP949 text (Korean and ASCII)\n"
    "at a cell, draw lines and circles, and clear the panel.\n"
    "\n"
    "A left click on the panel toggles a cell, a left drag lights the cells it\n"
    "crosses, a right drag darkens them. The panel's context menu saves the\n"
    "picture as PNG, exports it in every lcdsim-render format, copies it to the\n"
    "clipboard and runs lcdsim-render scripts on it.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "The window needs a display (DISPLAY or WAYLAND_DISPLAY); lcdsim-render\n"
    "draws the same panel without one.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return std::fputs(kHelp, stdout) < 0 || std::fflush(stdout) != 0;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return std::printf("lcdsim %s\n", LCDSIM_VERSION) < 0 || std::fflush(stdout) != 0;
    return plat::qt::EntryRoutine(SimulatorResources(), argc, argv);
}
