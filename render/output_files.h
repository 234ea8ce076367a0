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

// Each file is first written whole to a temporary file in its own directory;
// then standard output gets its share; then every temporary file is renamed
// to its name. On a failure every temporary file is removed and the error
// ("FILE: what failed") returned; a file of that name that existed before is
// left as it was unless its rename had already happened.
std::optional<std::string> WriteOutputs(const std::vector<FinishedOutput>& outputs);

}  // namespace render
