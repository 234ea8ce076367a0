// The temporary files a process has made and not yet renamed or removed,
// so that SIGINT, SIGTERM and SIGHUP remove them before the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fileio {

class TempRegistry {
public:
    using Slot = std::size_t;
    static constexpr Slot kNoSlot = SIZE_MAX;

    static TempRegistry& Instance();

    // mkstemp on `name` (a template ending in XXXXXX, replaced by the name
    // made), registered before the file exists. The descriptor, or -1 with
    // errno set and nothing registered.
    int CreateRegistered(std::string& name, Slot& slot);
    // Forgets a name; the file, if any, is the caller's.
    void Release(Slot slot);

    // Unlinks every registered file. Safe in a signal handler.
    static void RemoveAll();

private:
    TempRegistry();
};

}  // namespace fileio
