// Writing the finished outputs: all of them or, as far as the system
// allows, none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {

struct FinishedOutput {
    std::string path;  // "-" is standard output
    std::string bytes;
};

// Through fileio::OutputSet: every target checked first (none may be
// `script`), files written under temporary names, in-place outputs such as
// standard output after them, then every file renamed, all or none.
std::optional<std::string> WriteOutputs(const std::vector<FinishedOutput>& outputs, const std::string& script);

}  // namespace render
