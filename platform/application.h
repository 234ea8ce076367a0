// The application object and the framework's entry routine.
//
// A program has exactly one object of a class derived from Application,
// usually a global. The entry routine finds it, makes the module's
// resources current, calls InitInstance once, and then either runs the
// framework's message loop (InitInstance returned true) or goes straight to
// the exit step: a program whose whole life is a modal dialog run from
// InitInstance returns false and so never has a loop of its own.
//
// Commands that no window handles are offered to the application through
// its command table, which chains to its base's like a window's message
// table. The base table sends the Help command to the default help handler.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>

#include "platform/message_table.h"
#include "platform/module.h"

namespace lcdsim::plat {

class Application;
class Window;

using AppCommandThunk = void (*)(Application&);

struct AppCommandEntry {
    int id;
    AppCommandThunk thunk;
};

using AppCommandTable = HandlerTable<AppCommandEntry>;

// An entry for the command `Id`, handled by a member of an application class.
template <int Id, auto Handler>
constexpr AppCommandEntry OnAppCommandEntry() {
    using C = detail::ClassOf<Handler>;
    static_assert(std::is_base_of_v<Application, C>, "handlers belong to application classes");
    static_assert(std::is_same_v<decltype(Handler), void (C::*)()>,
                  "a command handler takes nothing and returns nothing");
    return {Id, [](Application& app) { (static_cast<C&>(app).*Handler)(); }};
}

// The framework's message loop, supplied by the backend.
class MessageLoop {
public:
    virtual ~MessageLoop() = default;
    virtual int Run() = 0;
};

// The name an application has when nobody names it: the program's file name.
std::string DefaultAppName();

class Application {
public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The one application object, or null before it is made.
    static Application* Current();

    static const AppCommandTable* ThisCommandTable();
    virtual const AppCommandTable* GetCommandTable() const;

    virtual bool InitInstance();
    // The exit step; its result is the process's exit code.
    virtual int ExitInstance();

    // Offers a command to the command tables; false when none handles it.
    bool OnCommand(int id);
    // The default help handler: the program has no help content, so it
    // says so.
    void OnHelp();

    Window* MainWindow() const { return m_mainWindow; }
    void SetMainWindow(Window* window) { m_mainWindow = window; }

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    IconHandle LoadIcon(int id) const;
    // Embedded-control hosting and three-dimensional controls have no
    // counterpart here: the first is recorded, the second always holds.
    void EnableControlContainer() { m_controlContainer = true; }
    bool Enable3dControls() { return true; }
    bool ControlContainerEnabled() const { return m_controlContainer; }

private:
    Window* m_mainWindow = nullptr;
    std::string m_name;
    bool m_controlContainer = false;
};

constexpr char kNoHelpMessage[] = "이 프로그램에는 도움말이 없습니다.";

// The framework's entry routine. `argv[0]` names the application when it
// has no name yet; the other arguments are not looked at.
int ApplicationMain(const ModuleResources& module, int argc, char** argv, MessageLoop& loop);

}  // namespace plat

#define PLAT_DECLARE_COMMAND_TABLE() \
    PLAT_DETAIL_DECLARE_TABLE(::lcdsim::plat::AppCommandEntry, ThisCommandTable, GetCommandTable)
#define PLAT_BEGIN_COMMAND_TABLE(Class, Base) \
    PLAT_DETAIL_BEGIN_TABLE(Class, Base, ::lcdsim::plat::AppCommandEntry, ThisCommandTable, GetCommandTable)
#define PLAT_END_COMMAND_TABLE() PLAT_DETAIL_END_TABLE()
