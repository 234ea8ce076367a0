// The Qt 6 Widgets backend: real windows, controls, fonts and message boxes.
//
// This header includes nothing of Qt, so the program's entry and the tests
// can use it without seeing the toolkit.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/module.h"

class QWidget;

namespace lcdsim {

namespace plat {
class Window;
}

namespace plat::qt {

// Installs the backend for windows, dialogs and message boxes for as long as
// it lives, and puts back what was there before. A QApplication must exist.
class Backend {
public:
    Backend();
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Why Qt could not start a platform, asked before Qt is started (Qt ends
// the process when none of its list starts): nullopt when one of the
// platforms Qt would try (QT_QPA_PLATFORM's list, else Wayland where the
// session is one, then X11) has its plugin installed and, for X11 and
// Wayland, a server that accepts a connection; else what failed for each,
// naming the server or plugin.
std::optional<std::string> DisplayProblem();
// !DisplayProblem().
bool DisplayAvailable();

// The framework's entry routine over Qt: starts Qt, installs the backend and
// runs ApplicationMain. Without a display it says so in one line on standard
// error and returns 1, before Qt is started. Qt never sees the command line
// (it is given the program name alone): the program takes no options.
int EntryRoutine(const ModuleResources& module, int argc, char** argv);

// The widget behind a window, or null when it has none from this backend.
QWidget* WidgetOf(const Window& window);

}  // namespace plat::qt

}  // namespace lcdsim
