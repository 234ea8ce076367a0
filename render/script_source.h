// Reading the script, from a file or standard input, within a bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace lcdsim::render {

inline constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

struct ScriptSource {
    std::string name;  // as errors name it: the path, or <stdin>
    std::string text;
    std::optional<std::string> error;  // "NAME: ...", without the program name
};

// `path` "-" reads standard input. Reading stops one byte past the bound,
// so an endless input is refused rather than read for ever.
ScriptSource ReadScriptSource(const std::string& path);

}  // namespace render
