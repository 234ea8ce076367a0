/*
 * Keeps the program's single application object, routes commands to its handlers and runs it from
 * start to exit. The constructor registers the object in a file-wide pointer, which the entry
 * routine and the dialogs read through Current. ApplicationMain therefore needs the object to
 * exist before it is called.
 */
#include "platform/application.h"

#include <cassert>
#include <cerrno>

#include "platform/dialog.h"
#include "platform/message_box.h"

namespace lcdsim::plat {

namespace {
Application* g_application = nullptr;

std::string BaseName(const char* path) {
    // A null path counts as empty. "/usr/bin/demo" gives "demo", a path without a slash is
    // returned whole, and "dir/" gives an empty name.
    const std::string p = path != nullptr ? path : "";
    const std::size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

std::string DefaultAppName() { return BaseName(program_invocation_name); }

Application::Application() : m_name(DefaultAppName()) {
    assert(g_application == nullptr && "a program has one application object");
    g_application = this;
}

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::Current() { return g_application; }

// The root table, so written out: it has no base.
const AppCommandTable* Application::GetCommandTable() const { return ThisCommandTable(); }
const AppCommandTable* Application::ThisCommandTable() {
    static constexpr AppCommandEntry kEntries[] = {
        OnAppCommandEntry<kIdHelp, &Application::OnHelp>(),
    };
    // The null base ends the chain of tables. Both arrays are static, so the returned pointer
    // stays valid after the call.
    static constexpr AppCommandTable kRoot{nullptr, kEntries, std::size(kEntries)};
    return &kRoot;
}

bool Application::InitInstance() { return true; }

int Application::ExitInstance() { return 0; }

bool Application::OnCommand(int id) {
    // GetCommandTable is virtual, so the search starts at the most derived class's table.
    const AppCommandEntry* entry = GetCommandTable()->Find([id](const AppCommandEntry& e) { return e.id == id; });
    if (entry == nullptr) return false;
    entry->thunk(*this);
    return true;
}

void Application::OnHelp() { ShowAppMessageBox(kNoHelpMessage, kBoxOk | kBoxIconInformation); }

IconHandle Application::LoadIcon(int id) const { return FindIcon(id); }

int ApplicationMain(const ModuleResources& module, int argc, char** argv, MessageLoop& loop) {
    Application* app = Application::Current();
    if (app == nullptr) return 1;
    if (argc > 0 && argv != nullptr && argv[0] != nullptr) app->SetName(BaseName(argv[0]));
    SetCurrentModule(&module);
    // The loop's own result is dropped: the exit code comes from ExitInstance, which runs whether
    // or not there was a loop.
    if (app->InitInstance()) loop.Run();
    return app->ExitInstance();
}

}  // namespace plat
