// The library's signal handlers and the program's own: a handler the
// program installed first still gets each signal with its flags and mask,
// the default action still ends the program, and the handlers can be kept
// out entirely. Each case runs in a child process of its own.
#include <gtest/gtest.h>
#include <lcdsim/lcdsim.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs `body` in a child; its wait status.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string Scratch() {
    return (fs::temp_directory_path() / ("lcdsim_signals_" + std::to_string(getpid()) + ".pbm")).string();
}

int Save(const std::string& path) {
    lcdsim_panel* p = lcdsim_panel_new(8, 8, 1);
    const int rc = lcdsim_save(p, path.c_str(), "pbm", nullptr);
    lcdsim_panel_free(p);
    return rc;
}

volatile sig_atomic_t g_calls = 0;
volatile sig_atomic_t g_usr1Blocked = 0;
volatile sig_atomic_t g_code = 0;

void Earlier(int, siginfo_t* info, void*) {
    g_calls = g_calls + 1;
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    g_usr1Blocked = sigismember(&now, SIGUSR1);
    g_code = info != nullptr ? 1 : 0;
}

// SA_RESETHAND | SA_SIGINFO with SIGUSR1 in its mask: the first SIGTERM
// reaches it with its mask in force, the second ends the process, as it
// would without the library.
TEST(LcdsimSignals, TheEarlierHandlerKeepsItsFlagsAndMask) {
    const std::string path = Scratch();
    const int status = InChild([&] {
        struct sigaction earlier {};
        earlier.sa_sigaction = Earlier;
        earlier.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND);
        sigemptyset(&earlier.sa_mask);
        sigaddset(&earlier.sa_mask, SIGUSR1);
        sigaction(SIGTERM, &earlier, nullptr);
        if (Save(path) != LCDSIM_OK) return 10;
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        if (now.sa_sigaction == Earlier) return 11;  // the library's handler is in front
        raise(SIGTERM);
        if (g_calls != 1) return 12;
        if (g_usr1Blocked != 1) return 13;
        if (g_code != 1) return 14;
        raise(SIGTERM);  // SA_RESETHAND: the default now, which ends the process
        return 15;
    });
    fs::remove(path);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(LcdsimSignals, WithoutAHandlerTheSignalEndsTheProgram) {
    const std::string path = Scratch();
    const int status = InChild([&] {
        signal(SIGINT, SIG_DFL);
        if (Save(path) != LCDSIM_OK) return 10;
        raise(SIGINT);
        return 11;
    });
    fs::remove(path);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// LCDSIM_NO_SIGNAL_HANDLERS=1 and the API function keep every handler out;
// the function also takes out those already in.
TEST(LcdsimSignals, TheHandlersCanBeKeptOut) {
    const std::string path = Scratch();
    const auto untouched = [] {
        for (int s : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction now {};
            sigaction(s, nullptr, &now);
            if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return false;
        }
        return true;
    };
    const auto defaults = [] {
        for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
    };
    EXPECT_EQ(InChild([&] {
                  defaults();
                  setenv("LCDSIM_NO_SIGNAL_HANDLERS", "1", 1);
                  return Save(path) == LCDSIM_OK && untouched() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(InChild([&] {
                  defaults();
                  lcdsim_disable_signal_handlers();
                  return Save(path) == LCDSIM_OK && untouched() ? 0 : 1;
              }),
              0);
    EXPECT_EQ(InChild([&] {
                  defaults();
                  if (Save(path) != LCDSIM_OK || untouched()) return 1;  // installed
                  lcdsim_disable_signal_handlers();
                  return untouched() ? 0 : 2;
              }),
              0);
    fs::remove(path);
}

}  // namespace
