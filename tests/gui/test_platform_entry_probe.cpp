// A program of its own for the entry routine's tests: its InitInstance
// reports what Qt was started with and what the framework set up, then
// returns false, as the simulator's does.
#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/qt/qt_backend.h"

using namespace lcdsim;

namespace {

class ProbeApp : public plat::Application {
public:
    bool InitInstance() override {
        const QStringList args = QCoreApplication::arguments();
        std::printf("qt-arguments %lld\n", static_cast<long long>(args.size()));
        std::printf("dialog-backend %s\n", plat::CurrentDialogBackend() != nullptr ? "yes" : "no");
        std::printf("init-instance %d\n", ++m_calls);
        std::fflush(stdout);
        return false;
    }
    int ExitInstance() override {
        std::printf("exit-instance\n");
        return 0;
    }

private:
    int m_calls = 0;
};

ProbeApp theApp;
const plat::ModuleResources kModule{{}, {}, nullptr};

}  // namespace

int main(int argc, char** argv) { return plat::qt::EntryRoutine(kModule, argc, argv); }
