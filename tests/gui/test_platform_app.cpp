// The application object, its command table and the entry routines.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/qt/qt_backend.h"
#include "tests/gui/platform_gui.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace {

using namespace guitest;

// Sets or clears environment variables for its lifetime.
class ScopedEnv {
public:
    // Saves the current value before changing it, so the destructor can put it back. A null
    // `value` removes the variable, which is not the same as setting it to an empty string; the
    // availability cases below need both states.
    void Set(const char* name, const char* value) {
        Remember(name);
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // Restores in reverse order, so a name set twice ends with its oldest value: going from A
        // to B to C saves A, then B, and undoing writes B, then A.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    void Remember(const char* name) {
        // getenv returns a pointer into the environment, which the coming setenv or unsetenv may
        // invalidate, hence the copy into a string. nullopt stands for "was not set", so the
        // destructor can tell it from an empty value.
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

const plat::ModuleResources kEmptyModule{{}, {}, nullptr};

TEST(EntryRoutine, WithoutADisplayItSaysSoInOneLineAndReturnsOne) {
    ScopedEnv env;
    env.Set("QT_QPA_PLATFORM", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    char name[] = "lcdsim";
    char option[] = "--anything";
    char* argv[] = {name, option, nullptr};
    // Capturing starts right before the call, so the text examined below comes from the entry
    // routine alone. One newline in total, and that one at the end, means exactly one finished
    // line.
    testing::internal::CaptureStderr();
    const int rc = plat::qt::EntryRoutine(kEmptyModule, 2, argv);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(said.back(), '\n');
    EXPECT_NE(said.find("lcdsim"), std::string::npos);
}

// Display numbers no X server of this machine answers on.
constexpr const char* kNoServer = ":4711";

TEST(EntryRoutine, DisplayAvailabilityProbesWhatQtWouldTry) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
        const char* named;  // what the reason names when not available
    };
    // Null leaves a variable unset and "" sets it empty. A semicolon list is available as soon as
    // one entry works: in "xcb;offscreen" the X server does not answer, but offscreen needs none.
    // When no entry works, as in "bogus;xcb", the reason has to contain the text of the last
    // column.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false, "DISPLAY is not set"},
        {"", "", "", false, "DISPLAY is not set"},
        {nullptr, kNoServer, nullptr, false, "\":4711\""},   // Qt would abort
        {nullptr, nullptr, "nosuch", false, "\"nosuch\""},   // Qt would abort
        {"offscreen", nullptr, nullptr, true, ""},
        {"minimal", nullptr, nullptr, true, ""},
        {"OffScreen", nullptr, nullptr, true, ""},  // Qt's keys ignore case
        {"bogus", nullptr, nullptr, false, "\"bogus\""},
        {"xcb", nullptr, nullptr, false, "DISPLAY"},
        {"xcb", kNoServer, nullptr, false, "\":4711\""},
        {"wayland", nullptr, nullptr, false, "Wayland"},
        {"wayland-egl", nullptr, "wayland-1", false, "\"wayland-1\""},
        {"xcb;offscreen", kNoServer, nullptr, true, ""},
        {"bogus;xcb", nullptr, nullptr, false, "\"bogus\""},
        {"vnc:size=800x600", nullptr, nullptr, true, ""},
    };
    // Wayland socket names are looked up in the runtime directory, so an empty one keeps "nosuch"
    // and "wayland-1" from matching a compositor on the developer's machine.
    testsupport::ScratchDir runtime;  // a runtime directory without compositors
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.platform ? c.platform : "(unset)") << " / "
                                        << (c.display ? c.display : "(unset)") << " / "
                                        << (c.wayland ? c.wayland : "(unset)"));
        // Created inside the loop so that a row's variables are undone before the next row sets
        // its own.
        ScopedEnv env;
        env.Set("QT_QPA_PLATFORM", c.platform);
        env.Set("DISPLAY", c.display);
        env.Set("WAYLAND_DISPLAY", c.wayland);
        env.Set("XDG_RUNTIME_DIR", runtime.Path().c_str());
        // Qt also consults the session type when it picks a platform; cleared, the desktop running
        // the tests has no say in the result.
        env.Set("XDG_SESSION_TYPE", nullptr);
        const auto problem = plat::qt::DisplayProblem();
        EXPECT_EQ(!problem, c.available) << problem.value_or("");
        if (problem) {
            EXPECT_NE(problem->find(c.named), std::string::npos) << *problem;
        }
    }
}

// An X server of our own (Xvfb) is found; the probe asks the server, not
// the variable.
TEST(EntryRoutine, DisplayAvailabilityFindsARunningXServer) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs Xvfb";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child keeps only the write end. Descriptors from pipe() stay open across exec, so
        // Xvfb inherits it and, through -displayfd, picks a free display and writes its number
        // there.
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only if exec fails. _exit skips the exit handlers and stdio buffers that fork
        // copied from the test program, and closing the pipe this way gives the parent its end of
        // file.
        _exit(127);
    }
    // Without this the parent would hold a write end itself, and the read loop would block for
    // ever if the child died before writing.
    close(fds[1]);
    // Collects the digits up to the newline, so "99\n" gives "99". The server goes on running, so
    // the newline, not end of file, marks the end. Waiting for it also holds the test back until
    // the server is up.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    {
        ScopedEnv env;
        env.Set("QT_QPA_PLATFORM", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("XDG_SESSION_TYPE", nullptr);
        env.Set("DISPLAY", (":" + number).c_str());
        // EXPECT rather than ASSERT: a fatal failure would return here and leave the server
        // running, because kill and waitpid come after this block.
        EXPECT_FALSE(number.empty());
        EXPECT_EQ(plat::qt::DisplayProblem(), std::nullopt);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An exitCode of -1 means that the program could not be started or did not end by exiting; no real
// exit status has that value.
struct ProbeRun {
    int exitCode = -1;
    std::string out;  // standard output and standard error
};

// Runs the probe program with `arguments` under `environment`: env(1)'s
// options (-u NAME drops a variable) first, then assignments.
ProbeRun RunProbe(const std::string& environment, const std::string& arguments) {
    // The shell splits `environment` and `arguments` into words, and only the program's path is
    // quoted. The redirection joins both streams, so one-line checks on `out` cover standard
    // output and standard error together.
    const std::string command =
        "env " + environment + " '" LCDSIM_ENTRY_PROBE "' " + arguments + " 2>&1";
    ProbeRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
    // pclose waits for the process and returns a wait status, not the exit code: exit(1) arrives
    // as 256 and is unpacked with WEXITSTATUS.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(EntryRoutineProgram, WithoutADisplayEndsBeforeQtStarts) {
    const ProbeRun run = RunProbe("-u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY", "");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    // The probe prints this word from InitInstance, so its absence shows that the routine returned
    // before calling it.
    EXPECT_EQ(run.out.find("init-instance"), std::string::npos);
}

TEST(EntryRoutineProgram, QtNeverSeesTheCommandLine) {
    // Qt would take "-platform xcb" for itself and abort without an X server.
    const ProbeRun run = RunProbe("-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen",
                                  "-platform xcb -reverse --help");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Four words follow the program name on the command line, yet Qt counts one argument, the name
    // itself.
    EXPECT_NE(run.out.find("qt-arguments 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("dialog-backend yes\n"), std::string::npos) << run.out;
    // Matched as one string: the probe's InitInstance returns false, so ExitInstance has to follow
    // with nothing printed between them.
    EXPECT_NE(run.out.find("init-instance 1\nexit-instance\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("init-instance 2"), std::string::npos);
}

// Returns at once instead of waiting for events, so a test can tell whether the loop was entered
// without having to end it.
class CountingLoop : public plat::MessageLoop {
public:
    int runs = 0;
    int Run() override {
        ++runs;
        return 0;
    }
};

class TestApp : public plat::Application {
public:
    bool initResult = false;
    int initCalls = 0;
    int exitCalls = 0;
    int customCommands = 0;
    const plat::ModuleResources* moduleSeen = nullptr;

    bool InitInstance() override {
        ++initCalls;
        // Read during the call, because the module has to be current by the time InitInstance
        // runs, not just afterwards.
        moduleSeen = plat::CurrentModule();
        return initResult;
    }
    int ExitInstance() override {
        ++exitCalls;
        // Differs from the loop's 0, so the result of ApplicationMain shows which of the two
        // becomes the exit code.
        return 7;
    }
    void OnCustom() { ++customCommands; }

    PLAT_DECLARE_COMMAND_TABLE()
};

// Only 0x8001 is handled here. The second macro argument chains to the base class's table, which
// is where kIdHelp finds its handler.
PLAT_BEGIN_COMMAND_TABLE(TestApp, plat::Application)
    plat::OnAppCommandEntry<0x8001, &TestApp::OnCustom>(),
PLAT_END_COMMAND_TABLE()

// The application object is single; a program that brings its own leaves
// these cases out.
class AppTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before TestApp is constructed, since a second application object is not
        // allowed. After a skip googletest does not run the test body, so the null `app` is not
        // used.
        if (plat::Application::Current() != nullptr) GTEST_SKIP() << "an application object exists";
        app = std::make_unique<TestApp>();
    }
    ScopedModule keepModule{kEmptyModule};
    MessageBoxRecorder boxes;
    std::unique_ptr<TestApp> app;
};

TEST_F(AppTest, InitInstanceRunsOnceAndFalseEndsWithoutALoop) {
    for (const bool result : {false, true}) {
        SCOPED_TRACE(result);
        app->initResult = result;
        app->initCalls = app->exitCalls = 0;
        CountingLoop loop;
        // A local module with the same contents as kEmptyModule: comparing addresses below proves
        // that this very object was made current.
        const plat::ModuleResources module{{}, {}, nullptr};
        char name[] = "/usr/bin/lcdsim";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(plat::ApplicationMain(module, 1, argv, loop), 7);
        EXPECT_EQ(app->initCalls, 1);
        EXPECT_EQ(app->exitCalls, 1);
        EXPECT_EQ(loop.runs, result ? 1 : 0);
        EXPECT_EQ(app->moduleSeen, &module);
        EXPECT_EQ(app->Name(), "lcdsim");
    }
}

TEST_F(AppTest, HelpGoesToTheDefaultHandlerThroughTheChainedTable) {
    EXPECT_TRUE(app->OnCommand(0x8001));
    EXPECT_EQ(app->customCommands, 1);
    EXPECT_TRUE(boxes.boxes.empty());

    // TestApp has no entry for this id, so a true result comes from the base table. 0x8002 is in
    // neither table: it returns false and adds no box.
    EXPECT_TRUE(app->OnCommand(plat::kIdHelp));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::kNoHelpMessage);
    EXPECT_EQ(boxes.boxes[0].caption, app->Name());

    EXPECT_FALSE(app->OnCommand(0x8002));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(AppTest, HelpWithARealBackendShowsAQtMessageBox) {
    plat::qt::Backend backend;  // replaces the recorder's presenter while it lives
    bool shown = false;
    // Queued before the command because the message box blocks OnCommand in an event loop of its
    // own. The timer fires inside that loop, finds the box and accepts it; without accept() the
    // command would not return.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
                shown = box->text() == QString::fromUtf8(plat::kNoHelpMessage);
                box->accept();
            }
    });
    EXPECT_TRUE(app->OnCommand(plat::kIdHelp));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
