// The entry routine over Qt.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/qt/qt_backend.h"

namespace lcdsim::plat::qt {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A platform plugin of the list in QT_QPA_PLATFORM that can start: the X11
// and Wayland ones need their display server named, the others (offscreen,
// vnc, linuxfb, ...) need nothing. Qt aborts when none of the list starts.
bool PlatformCanStart(std::string_view name) {
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name = name.substr(0, colon);
    if (name.empty()) return false;
    if (name == "xcb") return Set("DISPLAY");
    if (name.starts_with("wayland")) return Set("WAYLAND_DISPLAY");
    return true;
}

class QtMessageLoop : public MessageLoop {
public:
    int Run() override { return QApplication::exec(); }
};

}  // namespace

bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0') return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
    std::string_view list = platform;
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        if (PlatformCanStart(list.substr(0, semicolon))) return true;
        if (semicolon == std::string_view::npos) break;
        list.remove_prefix(semicolon + 1);
    }
    return false;
}

int EntryRoutine(const ModuleResources& module, int argc, char** argv) {
    const std::string name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "lcdsim";
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "%s: no display to show the window on "
                     "(set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n",
                     name.c_str());
        return 1;
    }
    std::string qtName = name;
    int qtArgc = 1;
    char* qtArgv[] = {qtName.data(), nullptr};
    QApplication qtApp(qtArgc, qtArgv);
    Backend backend;
    QtMessageLoop loop;
    return ApplicationMain(module, argc, argv, loop);
}

}  // namespace plat::qt
