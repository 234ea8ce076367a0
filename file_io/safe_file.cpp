/*
 * Writes a group of outputs whose regular files change together at the end: bytes go to temporary
 * files beside the targets, and Commit renames those into place, putting earlier ones back if a
 * later one fails. The calls run in order: Protect and Add, then Prepare, then Write or CopyFrom,
 * then Commit; Discard, which the destructor also calls, drops an unfinished set. Prepare sorts
 * each name into a descriptor, an in-place target or a replaced file, and the first two receive
 * their bytes directly, beyond the reach of a rollback. The first error sticks in the shared State
 * and stops later writes and the commit.
 */
#include "file_io/safe_file.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file_io/temp_registry.h"

namespace lcdsim::fileio {

namespace {

// Forty links are followed and the forty-first is refused with ELOOP, so links that point at each
// other end the loop.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

std::string Reason(int error) { return std::strerror(error); }

std::string Failure(const std::string& path, const char* what, int error) {
    return path + ": " + what + ": " + Reason(error);
}

// Standard output and the names that stand for an open descriptor.
std::optional<int> DescriptorName(const std::string& path) {
    if (path == "-" || path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    if (path == "/dev/stdin") return 0;
    // The whole rest of the name must be a non-negative number: "/dev/fd/3" gives 3, while
    // "/dev/fd/3x" and "/dev/fd/-1" are treated as ordinary paths.
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        int fd = -1;
        const char* first = path.data() + prefix.size();
        const char* last = path.data() + path.size();
        const auto [end, ec] = std::from_chars(first, last, fd);
        if (ec == std::errc{} && end == last && fd >= 0) return fd;
    }
    return std::nullopt;
}

// A bare name gives "." and "/out.png" gives "/", so the result can always be joined with "/" and
// a name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Decides whether two names mean one file. An existing file is known by device and inode, which
// sees through hard links; one that does not exist yet has only its directory's canonical path
// plus its name, so "out.png" and "./out.png" still match. The two forms never equal each other.
struct Identity {
    bool byInode = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;  // canonical directory + "/" + name, when not by inode

    bool operator==(const Identity& o) const {
        return byInode == o.byInode && (byInode ? dev == o.dev && ino == o.ino : name == o.name);
    }
};

Identity InodeIdentity(const struct stat& st) { return {true, st.st_dev, st.st_ino, {}}; }

// Descriptor writes to an fd the process already has and does not close it; InPlace opens an
// existing non-regular file such as a FIFO, device or socket; Replaced covers regular files and
// names that do not exist yet.
enum class Kind { Descriptor, InPlace, Replaced };

struct Target {
    std::string given;     // as the caller named it, for messages
    std::string path;      // links followed
    Kind kind = Kind::Replaced;
    int descriptorName = -1;  // Descriptor: the fd it names
    bool existed = false;
    struct stat st {};
    std::optional<Identity> identity;
    // Replaced: the temporary file; in place: the open descriptor.
    std::string temp;
    // Holds the registry entry for `temp`. kNoSlot means this set has no file to remove, and
    // RemoveTemps goes by this alone.
    TempRegistry::Slot slot = TempRegistry::kNoSlot;
    int fd = -1;
    bool swapped = false;    // Commit: the target now holds the new contents
    bool renamedBackup = false;  // Commit: the old file was renamed to `temp`
    bool keepTemp = false;       // Commit failed to put it back: `temp` holds what the user had
};

// Follows symbolic links to the name that is finally opened or replaced.
std::optional<std::string> FollowLinks(Target& t) {
    std::string path = t.given;
    // The descriptor names are tested at each hop before lstat, so /dev/stdout is caught before
    // its own link is followed, and so is a user's link that points to it. A name that does not
    // exist ends the walk without an error, since it can still be created.
    for (int hop = 0;; ++hop) {
        if (const std::optional<int> fd = DescriptorName(path)) {
            t.kind = Kind::Descriptor;
            t.descriptorName = *fd;
            t.path = path;
            return std::nullopt;
        }
        struct stat ls {};
        if (lstat(path.c_str(), &ls) != 0) {
            if (errno != ENOENT) return Failure(t.given, "cannot look at", errno);
            break;
        }
        if (!S_ISLNK(ls.st_mode)) break;
        if (hop == kMaxLinkHops) return Failure(t.given, "cannot follow", ELOOP);
        // Some links, such as those under /proc, report size 0, so 255 is assumed for them.
        // readlink adds no terminating NUL, hence the string is built from the returned length.
        std::vector<char> target(static_cast<std::size_t>(ls.st_size > 0 ? ls.st_size : 255) + 2);
        const ssize_t n = readlink(path.c_str(), target.data(), target.size() - 1);
        if (n < 0) return Failure(t.given, "cannot follow", errno);
        const std::string next(target.data(), static_cast<std::size_t>(n));
        // A relative link counts from the directory that holds it: /a/b/link pointing to ../c
        // becomes /a/b/../c.
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    t.path = path;
    return std::nullopt;
}

// Asks with the effective user and group, which are the ones open and rename will be judged by;
// plain access() would use the real ones.
bool MayWrite(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// Fills in kind, path, old status and identity without creating or changing anything, so a bad
// name is reported while the disk is still untouched.
std::optional<std::string> Classify(Target& t) {
    if (t.given.empty()) return std::string("expected a file name, got an empty one");
    if (auto error = FollowLinks(t)) return error;
    if (t.kind == Kind::Descriptor) {
        struct stat st {};
        if (fstat(t.descriptorName, &st) != 0) return Failure(t.given, "cannot write", errno);
        // Only a regular file behind the descriptor gets an identity. Terminals and pipes stay
        // without one and skip the clash checks, but "-" redirected into out.png does clash with
        // an output named out.png.
        if (S_ISREG(st.st_mode)) t.identity = InodeIdentity(st);
        return std::nullopt;
    }
    if (!t.path.empty() && t.path.back() == '/')
        return t.given + ": expected a file name, got the name of a directory";
    if (stat(t.path.c_str(), &t.st) == 0) {
        t.existed = true;
        t.identity = InodeIdentity(t.st);
        if (S_ISDIR(t.st.st_mode)) return t.given + ": expected a file, got a directory";
        // A rename needs write permission on the directory alone, so without this test a read-only
        // file would be replaced.
        if (!MayWrite(t.path)) return Failure(t.given, "cannot write", errno);
        t.kind = S_ISREG(t.st.st_mode) ? Kind::Replaced : Kind::InPlace;
        // Nothing is created beside an in-place target, so the directory checks below do not apply
        // to it.
        if (t.kind == Kind::InPlace) return std::nullopt;
    } else if (errno != ENOENT) {
        return Failure(t.given, "cannot look at", errno);
    }
    const std::string dir = DirectoryOf(t.path);
    struct stat ds {};
    if (stat(dir.c_str(), &ds) != 0) return Failure(t.given, "cannot create the file in its directory", errno);
    if (!S_ISDIR(ds.st_mode)) return Failure(t.given, "cannot create the file in its directory", ENOTDIR);
    // The temporary file is created in this directory and renamed within it, which takes both
    // write and search permission.
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Failure(t.given, "cannot create the file in its directory", errno);
    if (!t.identity) {
        char* canonical = realpath(dir.c_str(), nullptr);
        if (canonical == nullptr) return Failure(t.given, "cannot look at its directory", errno);
        t.identity = Identity{false, 0, 0, std::string(canonical) + "/" + BaseOf(t.path)};
        std::free(canonical);
    }
    return std::nullopt;
}

// The new file looks like the one it replaces: owner and group where the
// user may give them, then the mode (a change of owner clears set-id bits).
void MatchOldFile(int fd, const struct stat& old) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
        // An owner of -1 leaves the owner as it is, so the group can still be carried over by a
        // user who may not give files away.
        const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        (void)ignored;
    }
}

// The temporary file sits in the target's own directory because rename cannot cross file systems.
// It is left empty and closed here; Select opens it again by name when there is something to
// write.
std::optional<std::string> CreateTemp(Target& t) {
    std::string name = DirectoryOf(t.path) + "/.lcdsim-XXXXXX";
    TempRegistry& registry = TempRegistry::Instance();
    // A new file gets 0666 less the umask, as the shell's > would give it.
    const int fd = registry.CreateRegistered(name, 0666, t.slot);
    if (fd < 0) return Failure(t.given, "cannot create a temporary file beside it", errno);
    t.temp = name;
    if (t.existed) {
        MatchOldFile(fd, t.st);
        // The mask keeps the permission, set-id and sticky bits and drops the file type. fchmod
        // ignores the umask, so the old mode comes through whole.
        if (fchmod(fd, static_cast<mode_t>(t.st.st_mode & 07777)) != 0) {
            const int error = errno;
            close(fd);
            return Failure(t.given, "cannot set the mode of its temporary file", error);
        }
    }
    if (close(fd) != 0) return Failure(t.given, "cannot create a temporary file beside it", errno);
    return std::nullopt;
}

// Writes everything, retrying after interruptions. A closed pipe or socket
// is an error here, not a signal that ends the process with its temporary
// files still there.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // The block covers this thread only, which is enough because SIGPIPE goes to the thread whose
    // write raised it. The old mask returns at the end, so a caller that already blocked the
    // signal keeps it blocked.
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    bool ok = true;
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop goes on with the rest. A result of
        // 0 makes no progress, so it counts as EIO instead of looping forever.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (!ok && error == EPIPE) {
        // Consume the SIGPIPE this raised before unblocking it.
        const timespec none{0, 0};
        // The zero timeout makes this a poll: it takes what is pending and returns at once when
        // nothing is left.
        while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// A socket's name cannot be opened with open(), so it needs a connection. Returns -1 with errno
// set in each failing case, as open() would, so that Select can report both the same way.
int ConnectSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating NUL, so a length equal to the array's size is
    // already too long.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close may change errno, so the reason connect failed is kept across it.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Holds back the usual ending signals in this thread for the object's lifetime. One that arrives
// meanwhile stays pending and is delivered when the old mask returns, so Commit is not cut off
// between two renames.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

}  // namespace

struct OutputSet::State {
    // Prepare moves Adding to Prepared, and Commit or Discard moves Prepared to Spent. Write works
    // only in Prepared.
    enum class Phase { Adding, Prepared, Spent };

    std::vector<Target> targets;
    std::vector<std::pair<Identity, std::string>> protectedInputs;
    Phase phase = Phase::Adding;
    std::optional<std::string> firstError;  // sticky
    bool namesClash = false;  // the error is in the names given, not in the files
    // The one temporary file open for writing, and what waits to go to it.
    std::size_t current = SIZE_MAX;
    // currentFd and current are set and cleared together: -1 goes with SIZE_MAX. Bytes in the
    // buffer always belong to that output, so it must be flushed before another is selected.
    int currentFd = -1;
    std::string buffer;

    // Returns the first error, not necessarily the message passed in, so every later call repeats
    // the original cause.
    std::optional<std::string> Fail(std::string message) {
        if (!firstError) firstError = std::move(message);
        return firstError;
    }

    std::optional<std::string> Flush() {
        if (currentFd < 0 || buffer.empty()) return std::nullopt;
        int e = 0;
        const bool ok = WriteAll(currentFd, buffer, e);
        // The buffer is emptied even after a failure. Part of it may already have gone out, and
        // the sticky error stops any further writing.
        buffer.clear();
        if (!ok) return Fail(Failure(targets[current].given, "cannot write", e));
        return std::nullopt;
    }

    // Temporary files are closed when another output is written, so that a
    // set of thousands of files needs one descriptor; in-place targets stay
    // open until the commit, so a FIFO's reader sees one stream.
    std::optional<std::string> CloseOpen() {
        if (currentFd < 0) return std::nullopt;
        auto flushed = Flush();
        Target& t = targets[current];
        if (t.kind == Kind::Replaced) {
            // The descriptor is closed even when the flush failed, and a close error is reported
            // only if there was no earlier one. Some file systems report a failed write only at
            // close.
            if (close(currentFd) != 0 && !flushed) flushed = Fail(Failure(t.given, "cannot write", errno));
        }
        currentFd = -1;
        current = SIZE_MAX;
        return flushed;
    }

    // Makes one output the current one, flushing the previous one first. Writing again to the same
    // output costs no system call here.
    std::optional<std::string> Select(std::size_t index) {
        if (current == index) return std::nullopt;
        if (auto e = CloseOpen()) return e;
        Target& t = targets[index];
        if (t.kind == Kind::Descriptor) {
            currentFd = t.descriptorName;
        } else if (t.kind == Kind::InPlace) {
            // Opened at the first write and then kept in t.fd, so returning to this output
            // continues the same stream.
            if (t.fd < 0) {
                t.fd = S_ISSOCK(t.st.st_mode) ? ConnectSocket(t.path)
                                              : ::open(t.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
                if (t.fd < 0) return Fail(Failure(t.given, "cannot open", errno));
            }
            currentFd = t.fd;
        } else {
            // O_APPEND is what lets outputs be written in turns: after writes to A, then B, then A
            // again, the reopened file continues behind A's first bytes instead of overwriting
            // them.
            currentFd = ::open(t.temp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (currentFd < 0) return Fail(Failure(t.given, "cannot write its temporary file", errno));
        }
        current = index;
        return std::nullopt;
    }

    // Before a swap `temp` holds new contents and afterwards the old ones, so this serves both to
    // abandon a set and to finish a commit. The name leaves the registry only after the unlink.
    void RemoveTemps() {
        TempRegistry& registry = TempRegistry::Instance();
        for (Target& t : targets) {
            if (t.slot == TempRegistry::kNoSlot) continue;
            unlink(t.temp.c_str());
            registry.Release(t.slot);
            t.slot = TempRegistry::kNoSlot;
        }
    }

    void CloseInPlace() {
        for (Target& t : targets)
            if (t.kind == Kind::InPlace && t.fd >= 0) {
                close(t.fd);
                t.fd = -1;
            }
    }

    // A target that comes and goes between the two kinds of rename sends
    // the swap back and forth; after a few turns the commit gives up on it
    // rather than spin for as long as something else keeps changing it.
    std::optional<std::string> Swap(Target& t, int turnsLeft = 4) {
        if (turnsLeft == 0) return Failure(t.given, "cannot replace", EBUSY);
        if (!t.existed) {
            // A file made there since Prepare is kept for a rollback, as a
            // file that was there all along would be.
            if (renameat2(AT_FDCWD, t.temp.c_str(), AT_FDCWD, t.path.c_str(), RENAME_NOREPLACE) == 0) {
                t.swapped = true;
                return std::nullopt;
            }
            if (errno == EEXIST) {
                t.existed = true;
                return Swap(t, turnsLeft - 1);
            }
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failure(t.given, "cannot replace", errno);
            if (rename(t.temp.c_str(), t.path.c_str()) != 0) return Failure(t.given, "cannot replace", errno);
            t.swapped = true;
            return std::nullopt;
        }
        // An exchange would as readily swap in a directory or a device
        // put there since Prepare: only a regular file is replaced.
        struct stat now {};
        // Uses lstat because t.path already had its links followed: a link found here is new, and
        // it is refused too. If the file is gone, the exchange below reports ENOENT and that
        // branch deals with it.
        if (lstat(t.path.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
            return Failure(t.given, "cannot replace", S_ISDIR(now.st_mode) ? EISDIR : EEXIST);
        if (renameat2(AT_FDCWD, t.temp.c_str(), AT_FDCWD, t.path.c_str(), RENAME_EXCHANGE) == 0) {
            t.swapped = true;
            return std::nullopt;
        }
        if (errno == ENOENT) {  // gone since Prepare: there is nothing to keep
            t.existed = false;
            return Swap(t, turnsLeft - 1);
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failure(t.given, "cannot replace", errno);
        // No atomic exchange here: keep the old file under a second name,
        // then rename the new one over it.
        std::string backup = DirectoryOf(t.path) + "/.lcdsim-XXXXXX";
        TempRegistry::Slot backupSlot = TempRegistry::kNoSlot;
        // Creates an empty file to reserve a unique, registered name, which the rename below then
        // overwrites with the old file.
        const int fd = TempRegistry::Instance().CreateRegistered(backup, 0600, backupSlot);
        if (fd < 0) return Failure(t.given, "cannot replace", errno);
        close(fd);
        if (rename(t.path.c_str(), backup.c_str()) != 0) {
            const int error = errno;
            unlink(backup.c_str());
            TempRegistry::Instance().Release(backupSlot);
            return Failure(t.given, "cannot replace", error);
        }
        if (rename(t.temp.c_str(), t.path.c_str()) != 0) {
            // Nothing is at the target's name at this point, so the old file is moved back; errno
            // is saved first because that rename may change it.
            const int error = errno;
            rename(backup.c_str(), t.path.c_str());
            TempRegistry::Instance().Release(backupSlot);
            return Failure(t.given, "cannot replace", error);
        }
        // The new file has left its temporary name, so that slot is given up and the target takes
        // over the backup's. From here `temp` means the old contents, as it does after an
        // exchange.
        TempRegistry::Instance().Release(t.slot);
        t.temp = backup;
        t.slot = backupSlot;
        t.swapped = true;
        t.renamedBackup = true;
        return std::nullopt;
    }

    // Puts a swapped target back as it was; false when that fails.
    bool Restore(Target& t) {
        if (!t.existed) return unlink(t.path.c_str()) == 0;
        if (t.renamedBackup) return rename(t.temp.c_str(), t.path.c_str()) == 0;
        return renameat2(AT_FDCWD, t.temp.c_str(), AT_FDCWD, t.path.c_str(), RENAME_EXCHANGE) == 0;
    }
};

OutputSet::OutputSet() : m_state(std::make_unique<State>()) {}

OutputSet::~OutputSet() { Discard(); }

// Records an input that no output may name; `role` is the wording used in the error. Here "-"
// means standard input, which matters only when redirected from a regular file. An input that
// cannot be found is not recorded. Call it before Prepare, which does the comparing.
void OutputSet::Protect(const std::string& path, const std::string& role) {
    struct stat st {};
    const bool found = path == "-" ? fstat(0, &st) == 0 && S_ISREG(st.st_mode) : stat(path.c_str(), &st) == 0;
    if (found) m_state->protectedInputs.emplace_back(InodeIdentity(st), role);
}

// Returns the index by which Write, CopyFrom, Path and InPlace know this output. The name is not
// examined until Prepare.
std::size_t OutputSet::Add(const std::string& path) {
    Target t;
    t.given = path;
    m_state->targets.push_back(std::move(t));
    return m_state->targets.size() - 1;
}

std::size_t OutputSet::Size() const { return m_state->targets.size(); }

// The reference points into the vector of targets, so a later Add may leave it dangling.
const std::string& OutputSet::Path(std::size_t index) const { return m_state->targets[index].given; }

bool OutputSet::NamesClash() const { return m_state->namesClash; }

// Works in two passes: all names are classified and compared before the first temporary file is
// created, so a clash leaves nothing behind on disk.
std::optional<std::string> OutputSet::Prepare() {
    State& s = *m_state;
    if (s.phase != State::Phase::Adding) return s.Fail("the outputs were already prepared");
    std::vector<Target>& targets = s.targets;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Target& t = targets[i];
        if (auto error = Classify(t)) return s.Fail(*error);
        if (!t.identity) continue;
        for (const auto& [identity, role] : s.protectedInputs)
            if (*t.identity == identity) {
                s.namesClash = true;
                return s.Fail(t.given + ": expected an output, got " + role);
            }
        // Comparing only with earlier targets visits each pair once and names the two in the order
        // they were given.
        for (std::size_t j = 0; j < i; ++j) {
            const Target& u = targets[j];
            // Standard output given twice is one stream written twice.
            if (t.kind == Kind::Descriptor && u.kind == Kind::Descriptor) continue;
            // The assignment at the end is deliberate: it runs only once the identities match, and
            // it is always true.
            if (u.identity && *u.identity == *t.identity && (s.namesClash = true))
                return s.Fail("expected each output once, got " + u.given + " and " + t.given +
                              (u.given == t.given ? "" : ", which name the same file"));
        }
    }
    for (Target& t : targets) {
        if (t.kind != Kind::Replaced) continue;
        if (auto error = CreateTemp(t)) {
            s.RemoveTemps();
            return s.Fail(*error);
        }
    }
    s.phase = State::Phase::Prepared;
    return std::nullopt;
}

// True for descriptors as well. The answer means something only after Prepare, since every target
// starts out as Replaced.
bool OutputSet::InPlace(std::size_t index) const { return m_state->targets[index].kind != Kind::Replaced; }

std::optional<std::string> OutputSet::Write(std::size_t index, std::string_view bytes) {
    State& s = *m_state;
    if (s.firstError) return s.firstError;
    if (s.phase != State::Phase::Prepared) return s.Fail("the outputs are not prepared");
    if (auto e = s.Select(index)) return e;
    // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 are flushed and the
    // 10000 buffered. A piece of 70000 goes straight out instead, after the flush so that the
    // order holds.
    if (s.buffer.size() + bytes.size() > kBufferBytes) {
        if (auto e = s.Flush()) return e;
        if (bytes.size() >= kBufferBytes) {
            int error = 0;
            if (!WriteAll(s.currentFd, bytes, error)) return s.Fail(Failure(s.targets[index].given, "cannot write", error));
            return std::nullopt;
        }
    }
    s.buffer.append(bytes);
    return std::nullopt;
}

std::optional<std::string> OutputSet::Error() const { return m_state->firstError; }

// Appends to one output what has been written to another so far, by reading back its temporary
// file. Descriptors and in-place targets have no such file, so they cannot be the source.
std::optional<std::string> OutputSet::CopyFrom(std::size_t index, std::size_t from) {
    State& s = *m_state;
    if (s.firstError) return s.firstError;
    if (s.targets[from].kind != Kind::Replaced) return s.Fail("only a replaced output can be copied");
    // The source's last bytes may still be in the buffer. If another output is current, they were
    // flushed when it was selected.
    if (s.current == from)
        if (auto e = s.CloseOpen()) return e;
    const int in = open(s.targets[from].temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return s.Fail(Failure(s.targets[from].given, "cannot read its temporary file", errno));
    std::vector<char> chunk(kBufferBytes);
    std::optional<std::string> error;
    for (;;) {
        const ssize_t n = read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = s.Fail(Failure(s.targets[from].given, "cannot read its temporary file", errno));
            break;
        }
        if (n == 0) break;
        if ((error = Write(index, std::string_view(chunk.data(), static_cast<std::size_t>(n))))) break;
    }
    close(in);
    return error;
}

// Finishes everything that can fail by writing before the first rename, so a full disk or a broken
// pipe leaves all the replaced files as they were.
std::optional<std::string> OutputSet::Commit() {
    State& s = *m_state;
    if (!s.firstError && s.phase != State::Phase::Prepared) s.Fail("the outputs are not prepared");
    // The result can be dropped because a failure is also kept in firstError, which is tested
    // next.
    if (!s.firstError) s.CloseOpen();
    if (!s.firstError)
        for (Target& t : s.targets)
            if (t.kind == Kind::InPlace && t.fd >= 0) {
                const int fd = t.fd;
                // Cleared before the close so that the Discard below cannot close the same number
                // a second time.
                t.fd = -1;
                if (close(fd) != 0) s.Fail(Failure(t.given, "cannot write", errno));
            }
    if (s.firstError) {
        const std::string error = *s.firstError;
        Discard();
        return error;
    }
    const SignalsHeld held;
    std::optional<std::string> error;
    std::size_t done = 0;
    // Stops at the first failure. The target that failed has `swapped` unset, so the rollback
    // touches only those before it.
    for (; done < s.targets.size() && !error; ++done)
        if (s.targets[done].kind == Kind::Replaced) error = s.Swap(s.targets[done]);
    if (error) {
        std::size_t restored = 0;
        std::string lost;
        for (Target& t : s.targets) {
            if (!t.swapped) continue;
            if (s.Restore(t)) {
                ++restored;
            } else if (t.existed) {
                // The message tells the user where the old file now is, and keepTemp protects that
                // file from the clean-up below.
                lost += (lost.empty() ? "" : ", ") + t.given + " (its old contents are in " + t.temp + ")";
                t.keepTemp = true;
            } else {
                lost += (lost.empty() ? "" : ", ") + t.given;
            }
            t.swapped = false;
        }
        // If the third of three files fails and both others are restored, this adds "; the 2
        // outputs already replaced were put back as before".
        if (restored > 0)
            *error += "; the " + std::to_string(restored) + " output" + (restored == 1 ? "" : "s") +
                      " already replaced " + (restored == 1 ? "was" : "were") + " put back as before";
        if (!lost.empty()) *error += "; could not put back " + lost;
        // Those temporary files hold what the user had: they stay.
        for (Target& t : s.targets)
            if (t.keepTemp) {
                // Releasing without unlinking, then clearing the slot, makes RemoveTemps pass over
                // the file.
                TempRegistry::Instance().Release(t.slot);
                t.slot = TempRegistry::kNoSlot;
            }
        s.Fail(*error);
    }
    // On success this deletes the old versions; after a rollback it deletes the unused new ones.
    // Signals are still held, so an ending signal cannot interrupt the clean-up in this thread.
    s.RemoveTemps();
    s.phase = State::Phase::Spent;
    return error;
}

void OutputSet::Discard() {
    State& s = *m_state;
    s.buffer.clear();
    // An in-place descriptor is also in t.fd and is closed by CloseInPlace, and a named descriptor
    // belongs to the process, so only a temporary file's is closed here. Calling Discard again, or
    // after Commit, finds nothing left to do.
    if (s.currentFd >= 0 && s.targets[s.current].kind == Kind::Replaced) close(s.currentFd);
    s.currentFd = -1;
    s.current = SIZE_MAX;
    s.CloseInPlace();
    s.RemoveTemps();
    if (s.phase == State::Phase::Prepared) s.phase = State::Phase::Spent;
}

// Runs the whole sequence for one output. On an early return the set's destructor removes the
// temporary file, so the old file stays as it was.
std::optional<std::string> WriteFile(const std::string& path, std::string_view bytes) {
    OutputSet set;
    const std::size_t index = set.Add(path);
    if (auto error = set.Prepare()) return error;
    if (auto error = set.Write(index, bytes)) return error;
    return set.Commit();
}

}  // namespace fileio
