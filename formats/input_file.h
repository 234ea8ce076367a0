// Reading one input the renderer is given, from a file or standard input,
// within a bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lcdsim::formats {

struct InputFile {
    std::string name;  // as errors name it: the path, or <stdin>
    std::string bytes;  // empty on an error
    std::optional<std::string> error;  // "NAME: ...", without the program name
};

// `path` "-" reads standard input. Reading stops one byte past `limit`, so
// an endless input is refused ("expected WHAT of at most LIMIT bytes")
// rather than read for ever.
InputFile ReadInputFile(const std::string& path, std::size_t limit, std::string_view what);

}  // namespace formats
