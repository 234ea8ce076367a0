// Writing the files a user names without ever destroying what they name.
//
// The one file writer of the project: the renderer's outputs, the library's
// saves, the dialog's saves and the build-time generators all go through it.
//
// What a target is decides how it is written:
// - "-" is standard output; /dev/stdout, /dev/stderr, /dev/fd/N and
//   /proc/self/fd/N are the descriptors they name. Written in place.
// - A character or block device, a FIFO or a socket is opened (a socket
//   connected) and written in place: it is never replaced by a file.
// - A symbolic link is followed; the file it leads to is what gets replaced
//   (a dangling link: the file it names is created).
// - A regular file, or a name not yet taken, is written whole under a short
//   temporary name in its directory and renamed over the target. A file that
//   is replaced keeps its mode and, where the user may keep them, its owner
//   and group. A file the user may not write is refused, even when its
//   directory is writable.
//
// A set of outputs is committed all or nothing:
// - Prepare checks every target before anything is written: its directory
//   exists and is writable, it is not a directory, it is not one of the
//   protected inputs, and no two outputs name the same file (by device and
//   inode where the file exists, else by canonical directory and name).
// - Temporary files are removed on any failure, when the set is destroyed
//   uncommitted, and on SIGINT, SIGTERM and SIGHUP.
// - Commit swaps each temporary file with its target, so every replaced
//   target keeps its old contents under the temporary name until every
//   rename has succeeded; if one fails, the targets already replaced are put
//   back as they were and the message says so. The three signals wait while
//   a commit runs, so it completes or is undone.
//
// Outputs written in place cannot be taken back; a caller that wants them
// only after the files are complete writes them last, just before Commit.
// Messages name the path: "PATH: cannot ...: REASON".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lcdsim::fileio {

class OutputSet {
public:
    OutputSet();
    ~OutputSet();  // discards whatever was not committed
    OutputSet(const OutputSet&) = delete;
    OutputSet& operator=(const OutputSet&) = delete;

    // A file the outputs must not name, such as the script being read;
    // `role` names it in the refusal ("the script"). "-" protects whatever
    // file standard input reads. A name that does not exist protects nothing.
    void Protect(const std::string& path, const std::string& role);

    // Adds an output and returns its index; "-" is standard output and may
    // be added any number of times. Before Prepare.
    std::size_t Add(const std::string& path);
    std::size_t Size() const;
    const std::string& Path(std::size_t index) const;

    // Checks every output and creates the temporary files of those that are
    // replaced. On an error nothing the user named has been touched.
    std::optional<std::string> Prepare();
    // After a failed Prepare: whether it failed on the names themselves (an
    // output that is a protected input, or two outputs naming one file),
    // whatever their spelling, rather than on the files.
    bool NamesClash() const;

    // After Prepare: whether the output is written in place (standard
    // output, a device, a FIFO, a socket) rather than replaced.
    bool InPlace(std::size_t index) const;

    // Appends bytes to an output: to its temporary file, or in place. An
    // in-place target is opened on its first write (a FIFO waits there for
    // its reader). After the first error every call returns it again.
    std::optional<std::string> Write(std::size_t index, std::string_view bytes);
    // The first error of Write or CopyFrom, if any.
    std::optional<std::string> Error() const;
    // Appends all that output `from` (replaced, not in place) holds so far.
    std::optional<std::string> CopyFrom(std::size_t index, std::size_t from);

    // Puts every replaced output in place, all or none. After a failure,
    // or once committed, the set is spent.
    std::optional<std::string> Commit();
    // Removes every temporary file; the targets stay as they were.
    void Discard();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// One file, all or nothing, as above: `path` ends up holding `bytes`, or is
// left as it was and the error says why.
std::optional<std::string> WriteFile(const std::string& path, std::string_view bytes);

}  // namespace fileio
