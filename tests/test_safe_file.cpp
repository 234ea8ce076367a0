// The one file writer: what each kind of target becomes, the checks made
// before anything is written, and all or nothing on failure and on signals.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "file_io/safe_file.h"
#include "tests/support/files.h"

using namespace lcdsim;

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Everything in a directory: names, and the contents of regular files.
std::vector<std::string> Listing(const fs::path& dir) {
    // The link test comes first because is_regular_file follows links and would list a link to a
    // file as that file's contents. Directories, fifos and sockets appear by name alone. Temporary
    // files left behind would show up as extra entries, which is what many tests here rely on.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string line = entry.path().filename().string();
        if (entry.is_symlink())
            line += " -> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            line += " = " + ReadFile(entry.path());
        names.push_back(line);
    }
    // The order of directory iteration is unspecified, so the names are sorted to make listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a child process, as an unprivileged user when the tests
// run as root, so that permission checks mean something; its exit status.
template <class Body>
int AsUser(Body body) {
    // The group is dropped before the user, since a process that has given up root may no longer
    // change its group. The child leaves through _exit so that it runs no exit handlers and
    // flushes no buffers inherited from the test program.
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 200 plus its number, for example 209 for signal 9, which keeps it
    // apart from the body's own small results and from the 100 of a failed change of user.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

class SafeFile : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_dir.empty());
        // Without this the directory's own permissions could stop the child of AsUser, and a
        // refusal would say nothing about the file under test.
        fs::permissions(m_dir, fs::perms::all);  // reachable by the unprivileged user
    }

    std::string P(const std::string& name) const { return (m_dir / name).string(); }

    // This must stay declared before m_dir, which is initialised from it.
    testsupport::ScratchDir m_scratch{"lcdsim-io"};
    fs::path m_dir = m_scratch.Path();
};

TEST_F(SafeFile, ReplacesRegularFilesKeepingTheirMode) {
    // The unqualified WriteFile is the test helper that sets the scene; fileio::WriteFile is the
    // writer under test, returning nullopt on success and a message on failure.
    WriteFile(P("old.txt"), "OLD");
    fs::permissions(P("old.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(fileio::WriteFile(P("old.txt"), "NEW"), std::nullopt);
    ASSERT_EQ(fileio::WriteFile(P("new.txt"), "FRESH"), std::nullopt);
    EXPECT_EQ(ReadFile(P("old.txt")), "NEW");
    EXPECT_EQ(fs::status(P("old.txt")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022, for example, the new file is expected to have mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(P("new.txt")).permissions()), 0666 & ~mask);
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"new.txt = FRESH", "old.txt = NEW"}));
}

TEST_F(SafeFile, AnyNameTheFileSystemTakesWorks) {
    // 255 bytes is the usual limit for one name, so a temporary file named by lengthening the
    // target's name could not be created.
    const std::string longest(255, 'n');
    ASSERT_EQ(fileio::WriteFile(P(longest), "x"), std::nullopt);
    EXPECT_EQ(ReadFile(P(longest)), "x");
    EXPECT_EQ(Listing(m_dir).size(), 1u);
}

TEST_F(SafeFile, SymlinksAreFollowedAndStayLinks) {
    fs::create_directory(m_dir / "sub");
    WriteFile(P("sub/real.txt"), "OLD");
    // Relative link targets count from the directory of the link. Writing to `chain` passes
    // through `link` to sub/real.txt, and writing to `dangling` creates the file it points at, so
    // both results appear in `sub`.
    fs::create_symlink("sub/real.txt", m_dir / "link");
    fs::create_symlink("link", m_dir / "chain");
    fs::create_symlink("sub/missing.txt", m_dir / "dangling");
    ASSERT_EQ(fileio::WriteFile(P("chain"), "NEW"), std::nullopt);
    ASSERT_EQ(fileio::WriteFile(P("dangling"), "MADE"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(m_dir / "link"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "chain"));
    EXPECT_EQ(Listing(m_dir / "sub"), (std::vector<std::string>{"missing.txt = MADE", "real.txt = NEW"}));
    // A link to itself has no end to reach, so the writer has to report it.
    fs::create_symlink("loop", m_dir / "loop");
    const auto loop = fileio::WriteFile(P("loop"), "x");
    ASSERT_TRUE(loop.has_value());
    EXPECT_NE(loop->find("cannot follow"), std::string::npos) << *loop;
}

TEST_F(SafeFile, FifosSocketsAndDescriptorsAreWrittenInPlace) {
    ASSERT_EQ(mkfifo(P("fifo").c_str(), 0644), 0);
    std::string fromFifo;
    // Opening a fifo normally blocks until the other end is opened too, so the reader needs its
    // own thread. It sees the end of the data when the writer closes, and its string is read only
    // after the join.
    std::thread reader([&] { fromFifo = ReadFile(P("fifo")); });
    EXPECT_EQ(fileio::WriteFile(P("fifo"), "through the fifo"), std::nullopt);
    reader.join();
    EXPECT_EQ(fromFifo, "through the fifo");
    EXPECT_TRUE(fs::is_fifo(m_dir / "fifo"));

    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = P("sock");
    // The path must be strictly shorter than the field: the structure starts zeroed, and the byte
    // left over terminates the name.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the write, so the connection can be queued even if the server thread
    // has not reached accept yet.
    ASSERT_EQ(listen(listener, 1), 0);
    std::string fromSocket;
    std::thread server([&] {
        const int peer = accept(listener, nullptr, nullptr);
        char buffer[64];
        // The loop ends when the other side closes, so the join below also depends on the writer
        // closing its connection.
        for (ssize_t n; (n = read(peer, buffer, sizeof buffer)) > 0;) fromSocket.append(buffer, static_cast<std::size_t>(n));
        close(peer);
    });
    EXPECT_EQ(fileio::WriteFile(socketPath, "through the socket"), std::nullopt);
    server.join();
    close(listener);
    EXPECT_EQ(fromSocket, "through the socket");
    EXPECT_TRUE(fs::is_socket(socketPath));

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    fileio::OutputSet set;
    // Both paths name the write end of one pipe. Unlike two names for one regular file, they are
    // accepted together, and the texts arrive in the order written: "one " and "two" make the 7
    // bytes read below.
    const std::size_t a = set.Add("/dev/fd/" + std::to_string(pipeFds[1]));
    const std::size_t b = set.Add("/proc/self/fd/" + std::to_string(pipeFds[1]));
    ASSERT_EQ(set.Prepare(), std::nullopt);
    EXPECT_TRUE(set.InPlace(a));
    ASSERT_EQ(set.Write(a, "one "), std::nullopt);
    ASSERT_EQ(set.Write(b, "two"), std::nullopt);
    ASSERT_EQ(set.Commit(), std::nullopt);
    close(pipeFds[1]);
    // Zero filling leaves a terminator after the bytes read, as EXPECT_STREQ needs.
    char buffer[16] = {};
    EXPECT_EQ(read(pipeFds[0], buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "one two");
    close(pipeFds[0]);
    EXPECT_EQ(Listing(m_dir).size(), 2u);  // nothing beside them
}

TEST_F(SafeFile, TargetsAreCheckedBeforeAnythingIsWritten) {
    fs::create_directory(m_dir / "adir");
    WriteFile(P("keep.txt"), "KEEP");
    WriteFile(P("script.lcd"), "SCRIPT");
    fs::create_hard_link(m_dir / "keep.txt", m_dir / "hard.txt");
    fs::create_symlink("keep.txt", m_dir / "soft.txt");
    fs::create_symlink("script.lcd", m_dir / "to-script");
    const std::string d = m_dir.string();
    // Nearly every case puts a good output before the bad one, so a writer that started before
    // checking them all would change keep.txt and the listing. Names are compared by the file they
    // reach: through "./", a hard link, a symlink, or "adir/.." for n.txt, which does not exist
    // yet. The message differs when the same spelling is given twice.
    const struct {
        std::vector<std::string> outputs;
        std::string message;
    } cases[] = {
        {{d + "/keep.txt", d + "/adir"}, d + "/adir: expected a file, got a directory"},
        {{d + "/keep.txt", d + "/new/"}, d + "/new/: expected a file name, got the name of a directory"},
        {{d + "/keep.txt", d + "/none/x"}, d + "/none/x: cannot create the file in its directory: No such file or directory"},
        {{d + "/keep.txt", d + "/keep.txt/x"}, d + "/keep.txt/x: cannot look at: Not a directory"},
        {{d + "/keep.txt", d + "/to-script"}, d + "/to-script: expected an output, got the script"},
        {{d + "/keep.txt", d + "/keep.txt"}, "expected each output once, got " + d + "/keep.txt and " + d + "/keep.txt"},
        {{d + "/keep.txt", d + "/./keep.txt"},
         "expected each output once, got " + d + "/keep.txt and " + d + "/./keep.txt, which name the same file"},
        {{d + "/keep.txt", d + "/hard.txt"},
         "expected each output once, got " + d + "/keep.txt and " + d + "/hard.txt, which name the same file"},
        {{d + "/soft.txt", d + "/keep.txt"},
         "expected each output once, got " + d + "/soft.txt and " + d + "/keep.txt, which name the same file"},
        {{d + "/n.txt", d + "/adir/../n.txt"},
         "expected each output once, got " + d + "/n.txt and " + d + "/adir/../n.txt, which name the same file"},
        {{""}, "expected a file name, got an empty one"},
    };
    const std::vector<std::string> before = Listing(m_dir);
    for (const auto& c : cases) {
        fileio::OutputSet set;
        // The second argument is the wording used in the message, as in "got the script". The case
        // using it names the script through a link, so protection has to look beyond the spelling.
        set.Protect(P("script.lcd"), "the script");
        for (const std::string& o : c.outputs) set.Add(o);
        EXPECT_EQ(set.Prepare(), c.message);
        // Commit after a failed Prepare must repeat the same message and leave the directory as it
        // was.
        EXPECT_EQ(set.Commit(), c.message);
        EXPECT_EQ(Listing(m_dir), before) << c.message;
    }
}

TEST_F(SafeFile, FilesTheUserMayNotWriteAreRefused) {
    WriteFile(P("ro.txt"), "RO");
    // The directory lets everyone write, so the system would permit replacing this file by a
    // rename. The refusal has to come from checking the file's own permissions.
    fs::permissions(P("ro.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(m_dir / "closed");
    fs::permissions(m_dir / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                          fs::perms::group_exec | fs::perms::others_exec);
    // Test assertions made in the child would not reach the parent, so both messages are compared
    // there and the outcome travels back as the exit status.
    const int status = AsUser([&] {
        const auto readOnly = fileio::WriteFile(P("ro.txt"), "NEW");
        const auto closed = fileio::WriteFile(P("closed/x"), "NEW");
        const bool ok = readOnly == P("ro.txt") + ": cannot write: Permission denied" &&
                        closed == P("closed/x") + ": cannot create the file in its directory: Permission denied";
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"closed", "ro.txt = RO"}));
}

TEST_F(SafeFile, AFailedRunLeavesEveryTargetAsItWas) {
    WriteFile(P("a"), "OLD A");
    WriteFile(P("b"), "OLD B");
    {
        fileio::OutputSet set;
        // Outputs are numbered from 0 in the order added, which gives the indexes for Write below.
        // `c` is prepared but gets no text, and it must not appear in the directory either.
        for (const char* name : {"a", "b", "c"}) set.Add(P(name));
        ASSERT_EQ(set.Prepare(), std::nullopt);
        ASSERT_EQ(set.Write(0, "NEW A"), std::nullopt);
        ASSERT_EQ(set.Write(1, "NEW B"), std::nullopt);
        // Destroyed without a commit, as when making an output fails.
    }
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"a = OLD A", "b = OLD B"}));
}

TEST_F(SafeFile, ARenameThatFailsPutsTheEarlierTargetsBack) {
    WriteFile(P("a"), "OLD A");
    fileio::OutputSet set;
    for (const char* name : {"a", "b", "d", "c"}) set.Add(P(name));
    ASSERT_EQ(set.Prepare(), std::nullopt);
    // All four texts are written before the commit, while the targets themselves still have their
    // old state.
    for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(set.Write(i, "NEW"), std::nullopt);
    // Before the commit, someone writes d, and c becomes a directory: its
    // rename fails after a was replaced, b created and d replaced.
    WriteFile(P("d"), "THEIRS");
    // The directory gets an entry of its own, so the last check can show that a failed commit left
    // its contents alone.
    fs::create_directories(m_dir / "c" / "inside");
    // Targets are replaced in the order added, so a, b and d are done when c fails, which gives
    // the 3 in the message.
    EXPECT_EQ(set.Commit(), P("c") + ": cannot replace: Is a directory; the 3 outputs already replaced were put back "
                                     "as before");
    // Putting back means a different thing for each: a regains its old text, b is removed because
    // it did not exist, and d regains "THEIRS", the contents it had at the commit although it was
    // absent at Prepare.
    EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"a = OLD A", "c", "d = THEIRS"}));
    EXPECT_TRUE(fs::exists(m_dir / "c" / "inside"));
}

TEST_F(SafeFile, SignalsRemoveTheTemporaryFiles) {
    WriteFile(P("a"), "OLD");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            fileio::OutputSet set;
            set.Add(P("a"));
            set.Add(P("b"));
            // Both calls return an error message or nothing, so a true value means failure.
            if (set.Prepare() || set.Write(0, "NEW") || set.Write(1, "NEW")) _exit(1);
            // The byte tells the parent that both outputs have been written but not committed. A
            // signal sent earlier could arrive before there was anything to clean up.
            if (write(ready[1], "r", 1) != 1) _exit(1);
            pause();
            // This is reached only if the signal was handled and the child lived on, which the
            // parent then sees as a normal exit.
            _exit(2);
        }
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        close(ready[1]);
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child has to die of the signal itself, not exit with a status after cleaning up, so
        // that its parent can tell what ended it.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        // `a` keeps its old text, `b` was not created and no temporary file remains. The next
        // signal starts from this same directory.
        EXPECT_EQ(Listing(m_dir), (std::vector<std::string>{"a = OLD"})) << signal;
    }
}

}  // namespace
