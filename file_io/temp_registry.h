// The temporary files a process has made and not yet renamed or removed,
// so that SIGINT, SIGTERM and SIGHUP remove them before the process ends.
// The handlers go in front of whatever disposition was there and hand each
// signal on to it unchanged (restored and raised again), unless disabled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

namespace lcdsim::fileio {

class TempRegistry {
public:
    using Slot = std::size_t;
    static constexpr Slot kNoSlot = SIZE_MAX;

    static TempRegistry& Instance();

    // Creates a new file of `mode` (before the umask) at `name`, a path
    // ending in XXXXXX that are replaced by the name made, and registers
    // it. The descriptor, or -1 with errno set and nothing registered.
    int CreateRegistered(std::string& name, mode_t mode, Slot& slot);
    // Forgets a name; the file, if any, is the caller's.
    void Release(Slot slot);

    // Unlinks every registered file. Safe in a signal handler.
    static void RemoveAll();

    // Keeps the handlers from being installed, and takes them out again
    // where they are in place; the files are then the caller's to remove.
    static void DisableSignalHandlers();

private:
    TempRegistry();
    Slot Register(char* path);
};

}  // namespace fileio
