/*
 * Reads a whole file or standard input into memory up to a limit, and reports failures as text
 * that begins with the input's name.
 */
#include "formats/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lcdsim::formats {

namespace {

// Reads up to `limit` bytes of `file` into `text`; false on a read error.
bool ReadBounded(std::FILE* file, std::size_t limit, std::string& text) {
    char buffer[65536];
    while (text.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - text.size());
        const std::size_t got = std::fread(buffer, 1, want, file);
        text.append(buffer, got);
        // A short read means either the end of the input or an error, and only ferror tells them
        // apart.
        if (got < want) return std::ferror(file) == 0;
    }
    return true;
}

}  // namespace

InputFile ReadInputFile(const std::string& path, std::size_t limit, std::string_view what) {
    InputFile input;
    const bool fromStdin = path == "-";
    input.name = fromStdin ? "<stdin>" : path;
    std::FILE* file = fromStdin ? stdin : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        input.error = input.name + ": cannot open: " + std::strerror(errno);
        return input;
    }
    errno = 0;
    // One byte more than allowed is requested, so that a file of exactly `limit` bytes passes and
    // a longer one shows itself without being read to its end.
    const bool read = ReadBounded(file, limit + 1, input.bytes);
    // Saved before fclose, which may change errno. It was zeroed before reading, so zero here
    // means no cause was recorded and EIO is reported.
    const int readErrno = errno;
    if (!fromStdin) std::fclose(file);
    if (!read)
        input.error = input.name + ": cannot read: " + std::strerror(readErrno != 0 ? readErrno : EIO);
    else if (input.bytes.size() > limit)
        input.error = input.name + ": expected " + std::string(what) + " of at most " + std::to_string(limit) +
                      " bytes";
    if (input.error) input.bytes.clear();
    return input;
}

}  // namespace formats
