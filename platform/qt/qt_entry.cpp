// The entry routine over Qt.
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/application.h"
#include "platform/qt/qt_backend.h"

namespace lcdsim::plat::qt {

namespace {

class QtMessageLoop : public MessageLoop {
public:
    int Run() override { return QApplication::exec(); }
};

}  // namespace

int EntryRoutine(const ModuleResources& module, int argc, char** argv) {
    const std::string name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "lcdsim";
    // Checked before the QApplication below is constructed, so a missing display ends in a message
    // and exit code 1 rather than an abort inside Qt.
    if (const auto problem = DisplayProblem()) {
        std::fprintf(stderr, "%s: no display to show the window on: %s (or set QT_QPA_PLATFORM=offscreen)\n",
                     name.c_str(), problem->c_str());
        return 1;
    }
    // QApplication refers to this argument storage for its whole life, so these locals are
    // declared before it. Qt sees only the program name; ApplicationMain gets the full command
    // line.
    std::string qtName = name;
    int qtArgc = 1;
    char* qtArgv[] = {qtName.data(), nullptr};
    QApplication qtApp(qtArgc, qtArgv);
    Backend backend;
    QtMessageLoop loop;
    return ApplicationMain(module, argc, argv, loop);
}

}  // namespace plat::qt
