#include "render/script_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace render {

namespace {

// Reads up to `limit` bytes of `file` into `text`; false on a read error.
bool ReadBounded(std::FILE* file, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - text.size());
        const std::size_t got = std::fread(buffer, 1, want, file);
        text.append(buffer, got);
        if (got < want) return std::ferror(file) == 0;
    }
    return true;
}

}  // namespace

ScriptSource ReadScriptSource(const std::string& path) {
    ScriptSource source;
    const bool fromStdin = path == "-";
    source.name = fromStdin ? "<stdin>" : path;
    std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        source.error = source.name + ": cannot open: " + std::strerror(errno);
        return source;
    }
    errno = 0;
    const bool read = ReadBounded(file, kMaxScriptBytes + 1, source.text);
    const int readErrno = errno;
    if (!fromStdin) std::fclose(file);
    if (!read)
        source.error = source.name + ": cannot read: " + std::strerror(readErrno != 0 ? readErrno : EIO);
    else if (source.text.size() > kMaxScriptBytes)
        source.error = source.name + ": expected a script of at most " +
                       std::to_string(kMaxScriptBytes) + " bytes";
    if (source.error) source.text.clear();
    return source;
}

}  // namespace render
