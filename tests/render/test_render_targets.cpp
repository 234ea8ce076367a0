// What lcdsim-render does to the paths it is given: devices, FIFOs and
// links are respected, a failed or interrupted run changes nothing, and
// slips on the command line are caught before anything is touched.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Runs the real renderer as a child process in a scratch directory and judges it by its exit
// status, its captured streams and a listing of the directory. Start forks and launches it, Wait
// collects the result, and Render does both in turn. Tests that expect no change take a Listing
// first and compare it afterwards, so a changed file or a leftover temporary one shows up. The
// expected statuses are 0 for success, 1 for a failed output and 2 for a usage error. This small
// script is the usual input.
constexpr const char* kScript = "matrix 8 8 1\ndot 1 1\n";

// What kScript draws as a cell map: dot 1 1 lights the second cell of the second row, and the
// other seven rows are dark.
std::string CellsOfScript() {
    std::string cells;
    for (int y = 0; y < 8; ++y) cells += y == 1 ? ".#......\n" : "........\n";
    return cells;
}

// A run ended by SIGINT (2) gives 130, as in a shell. The initial -1 matches no real exit status.
struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal
    std::string out;
    std::string err;
};

// Each test in a scratch directory holding s.lcd and an empty adir/.
class RenderTargets : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.empty());
        // Opens the directory to every user, so that a child which has given up root can still
        // create files here. A refusal then comes from the file's own mode.
        fs::permissions(m_dir, fs::perms::all);
        WriteFile(m_dir / "s.lcd", kScript);
        fs::create_directory(m_dir / "adir");
    }

    // Starts the renderer in the scratch directory; standard output and
    // error go to files there (.out, .err), hidden from Listing.
    pid_t Start(const std::vector<std::string>& args, bool unprivileged = false) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child leaves with _exit, not exit, so it neither flushes the test program's
            // copied buffers nor runs its exit handlers. 126 means the setup failed, 127 that the
            // renderer could not be started.
            if (chdir(m_dir.c_str()) != 0) _exit(126);
            // Opened before root is given up below: capture files left by an earlier run as root
            // could not be opened for writing afterwards.
            const int out = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0) _exit(126);
            // The group must change first, because after setuid the process may no longer change
            // it. A run that is not root skips this step and already lacks root's rights.
            if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
            // The pointers refer to the strings in args, which stay alive until execv copies them.
            // The list must end with a null pointer.
            std::vector<char*> argv{const_cast<char*>(LCDSIM_RENDER)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(LCDSIM_RENDER, argv.data());
            _exit(127);
        }
        return pid;
    }

    // Waits for the child to end before reading the captured streams, so they are complete. Call
    // it before the next Start, which empties both files.
    Outcome Wait(pid_t pid) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        Outcome run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        run.out = ReadFile(m_dir / ".out");
        run.err = ReadFile(m_dir / ".err");
        return run;
    }

    Outcome Render(const std::vector<std::string>& args, bool unprivileged = false) {
        return Wait(Start(args, unprivileged));
    }

    // Every entry but the captured streams, with the contents of regular files.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        // Only the top level is visited, so adir appears as a bare name and anything created
        // inside it would go unseen.
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (name == ".out" || name == ".err") continue;
            std::string line = name;
            // Links have to be tested first: the other checks follow a link to its target, and a
            // link to a regular file would be listed as that file.
            if (entry.is_symlink())
                line += " -> " + fs::read_symlink(entry.path()).string();
            else if (entry.is_regular_file())
                line += " = " + ReadFile(entry.path());
            else if (entry.is_fifo())
                line += " (fifo)";
            else if (entry.is_character_file())
                line += " (device)";
            names.push_back(line);
        }
        // Directory order is unspecified; sorting makes two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path File(const std::string& name) const { return m_dir / name; }

    // Must stay above m_dir, which is initialised from it; members are initialised in the order
    // they are declared.
    testsupport::ScratchDir m_scratch{"lcdsim-targets"};
    fs::path m_dir = m_scratch.Path();
};

TEST_F(RenderTargets, DevicesFifosAndLinksAreNeverReplacedByFiles) {
    // A device of its own in the scratch directory stands in for /dev/null
    // where the tests may make one; elsewhere /dev/null, which only root
    // could replace, serves.
    const bool ownDevice = mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string device = ownDevice ? "null" : "/dev/null";
    const Outcome toDevice = Render({"--cells", device, "s.lcd"});
    EXPECT_EQ(toDevice.status, 0) << toDevice.err;
    // Still a character device after the run, so the output was written into it and no regular
    // file took its place.
    struct stat st {};
    ASSERT_EQ(stat(ownDevice ? File("null").c_str() : "/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    if (ownDevice) fs::remove(File("null"));

    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0644), 0);
    std::string fromFifo;
    // Opening a FIFO blocks until the other end is opened too, so the reader needs a thread of its
    // own, started before the renderer. The join must come before fromFifo is read.
    std::thread reader([&] { fromFifo = ReadFile(File("fifo")); });
    const Outcome toFifo = Render({"--cells", "fifo", "s.lcd"});
    reader.join();
    EXPECT_EQ(toFifo.status, 0) << toFifo.err;
    EXPECT_EQ(fromFifo, CellsOfScript());

    WriteFile(File("real.txt"), "OLD");
    fs::create_symlink("real.txt", File("link.txt"));
    const Outcome toLink = Render({"--cells", "link.txt", "s.lcd"});
    EXPECT_EQ(toLink.status, 0) << toLink.err;

    // In the child /dev/stdout leads to the .out capture file, so the cells come back as captured
    // output.
    const Outcome toStdout = Render({"--cells", "/dev/stdout", "s.lcd"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, CellsOfScript());
    // The link is still a link and its target holds the new cells, the FIFO is still a FIFO, and
    // no extra file remains.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"adir", "fifo (fifo)", "link.txt -> real.txt",
                                                   "real.txt = " + CellsOfScript(), "s.lcd = " + std::string(kScript)}));
}

TEST_F(RenderTargets, AReadOnlyFileKeepsItsModeOrIsRefused) {
    WriteFile(File("ro.txt"), "RO");
    // Mode 0444, without write permission even for the owner. Root is not bound by it, which is
    // why the first run gives root up.
    fs::permissions(File("ro.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Someone who may not write it is refused, though the directory is open.
    const Outcome refused = Render({"--cells", "ro.txt", "s.lcd"}, true);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lcdsim-render: ro.txt: cannot write: Permission denied\n");
    EXPECT_EQ(ReadFile(File("ro.txt")), "RO");
    // Without root, the part below would only repeat the refusal.
    if (geteuid() != 0) return;
    // Root may write it: it is replaced, and stays read-only and root's.
    const Outcome replaced = Render({"--cells", "ro.txt", "s.lcd"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadFile(File("ro.txt")), CellsOfScript());
    EXPECT_EQ(fs::status(File("ro.txt")).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(RenderTargets, AFailedRunLeavesEveryFileAsItWas) {
    WriteFile(File("keep.txt"), "OLD\n");
    std::vector<std::string> many;
    // 2000 good outputs followed by a directory: the failure of the last one must leave none of
    // the others behind.
    for (int i = 0; i < 2000; ++i) {
        many.push_back("--pbm");
        many.push_back("p" + std::to_string(i) + ".pbm");
    }
    many.insert(many.end(), {"--pbm", "adir", "s.lcd"});
    const std::vector<std::string> before = Listing();
    // Output names are compared as files and not as spellings: ./keep.txt clashes with keep.txt,
    // and ./a.out with a.out although neither exists yet. An empty message marks the case whose
    // wording is not checked, only its status and the listing.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--cells", "keep.txt", "--pbm", "adir", "s.lcd"}, "adir: expected a file, got a directory"},
        {many, "adir: expected a file, got a directory"},
        {{"--cells", "keep.txt", "--cells", "none/x", "s.lcd"},
         "none/x: cannot create the file in its directory: No such file or directory"},
        {{"--cells", "s.lcd", "s.lcd"}, "s.lcd: expected an output, got the script"},
        {{"--cells", "keep.txt", "--png", "./keep.txt", "s.lcd"},
         "expected each output once, got keep.txt and ./keep.txt, which name the same file"},
        {{"--cells", "a.out", "--png", "./a.out", "s.lcd"},
         "expected each output once, got a.out and ./a.out, which name the same file"},
        {{"--cells", "keep.txt", "--scale", "16", "--png", "big.png", "s.lcd"}, ""},
    };
    for (const auto& c : cases) {
        // A copy, because the oversized case swaps its last argument, the script, for big.lcd.
        std::vector<std::string> args = c.args;
        if (c.message.empty()) {  // a picture too large to scale, found while making it
            WriteFile(File("big.lcd"), "matrix 1280 1024 1\n");
            args.back() = "big.lcd";
        }
        const Outcome run = Render(args);
        // Names that clash are usage errors (2), as when spelled alike; the rest output failures (1).
        const bool clash = c.message.find("expected an output") != std::string::npos ||
                           c.message.find("which name the same file") != std::string::npos;
        EXPECT_EQ(run.status, clash ? 2 : 1) << c.message;
        if (c.message.empty()) {
            // Removed before the comparison, since big.lcd was not there when the first listing
            // was taken.
            fs::remove(File("big.lcd"));
        } else {
            EXPECT_EQ(run.err, "lcdsim-render: " + c.message + "\n");
        }
        EXPECT_EQ(Listing(), before) << c.message;
    }
}

TEST_F(RenderTargets, SignalsWhileWritingLeaveNoTemporaryFiles) {
    WriteFile(File("keep.txt"), "OLD\n");
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0644), 0);
    // One listing serves all three signals, so each run must restore the same state: keep.txt with
    // its old text, no new.pbm, and the FIFO in place.
    const std::vector<std::string> before = Listing();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The FIFO is written after every file: with no reader the run
        // waits there, its temporary files complete.
        const pid_t pid = Start({"--cells", "keep.txt", "--pbm", "new.pbm", "--cells", "fifo", "s.lcd"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool waiting = false;
        // Polls until the child sleeps in the FIFO open, judged by the kernel function name in
        // /proc/PID/wchan. If that cannot be read, the name stays empty and the loop ends at the
        // ten-second deadline; the signal is then sent anyway.
        while (!waiting && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::ifstream stat("/proc/" + std::to_string(pid) + "/wchan");
            std::string where;
            stat >> where;
            // wait_for_partner: opening a FIFO that has no reader.
            waiting = where.find("partner") != std::string::npos || where.find("fifo") != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, signal);
        const Outcome run = Wait(pid);
        // Holds whether the child dies of the signal or cleans up and exits with 128 plus its
        // number, since Wait reports both alike.
        EXPECT_EQ(run.status, 128 + signal);
        EXPECT_EQ(Listing(), before) << signal;
    }
}

TEST_F(RenderTargets, SmallSlipsGetClearAnswers) {
    // Common Linux file systems allow 255 bytes in a name. With 250 used, a temporary name made by
    // adding more than five characters would be too long.
    const std::string longest(250, 'n');
    const Outcome longName = Render({"--cells", longest, "s.lcd"});
    EXPECT_EQ(longName.status, 0) << longName.err;
    EXPECT_EQ(ReadFile(File(longest)), CellsOfScript());
    fs::remove(File(longest));

    // The three bytes are the UTF-8 byte order mark. It must be skipped, or it would become part
    // of the first word and matrix would be an unknown command.
    WriteFile(File("bom.lcd"), "\xEF\xBB\xBF" + std::string(kScript));
    const Outcome bom = Render({"--cells", "-", "bom.lcd"});
    EXPECT_EQ(bom.status, 0) << bom.err;
    EXPECT_EQ(bom.out, CellsOfScript());
    fs::remove(File("bom.lcd"));

    // A long option may be shortened while only one matches: --explain-p and --sc pass in the
    // second row, and --exp fails because four options begin with it. A FILE that begins with a
    // dash is refused, so a forgotten name does not swallow the next option.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } usage[] = {
        {{"--ex", "x", "s.lcd"}, "ambiguous option --ex (could be --export, --explain, --explain-png, --expect)"},
        {{"--explain-p=x", "--sc", "2", "--exp", "s.lcd"}, "ambiguous option --exp (could be --export, --explain, --explain-png, --expect)"},
        {{"--export", "pages", "--png", "s.lcd"},
         "expected a FILE after --export pages, got \"--png\", which looks like an option; to name a file that "
         "begins with '-', write ./--png"},
        {{"--cells", "-x", "s.lcd"},
         "expected a FILE after --cells, got \"-x\", which looks like an option; to name a file that begins with "
         "'-', write ./-x"},
    };
    for (const auto& c : usage) {
        const Outcome run = Render(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, "lcdsim-render: " + c.message + " (see --help)\n");
    }
    // The spelling that the message suggests works, and the file created is called -x.
    const Outcome dashed = Render({"--cells", "./-x", "s.lcd"});
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(ReadFile(File("-x")), CellsOfScript());
    fs::remove(File("-x"));

    // Asking for no output is not an error: the status is 0 and the notice goes to standard error,
    // leaving standard output empty.
    const Outcome nothing = Render({"s.lcd"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err,
              "lcdsim-render: s.lcd: read 2 commands; no output was asked for (--cells, --pbm, --png, --export, "
              "--explain-png, --term or --expect)\n");
    // Each successful step removed its own file, so anything else listed here would come from a
    // run that was refused.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"adir", "s.lcd = " + std::string(kScript)}));
}

TEST_F(RenderTargets, RepeatsOfAFormatAreTheSameBytes) {
    // Three of the outputs go to standard output through "-": two cell maps and the C export.
    const Outcome run = Render({"--png", "a.png", "--cells", "-", "--png", "b.png", "--cells", "c.txt", "--cells",
                                "-", "--export", "c", "-", "s.lcd"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(File("a.png")), ReadFile(File("b.png")));
    EXPECT_EQ(ReadFile(File("c.txt")), CellsOfScript());
    // Searching backwards from position 0 tests for a prefix: both maps in full, then the comment
    // that opens the export. The rest of the export is not checked here.
    EXPECT_EQ(run.out.rfind(CellsOfScript() + CellsOfScript() + "/*", 0), 0u) << run.out;
}

}  // namespace
