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

// A file this run reads, which no output may replace: "the script", "the
// --import frame", "the --expect frame".
struct ProtectedInput {
    std::string path;
    std::string role;
};
std::optional<std::string> WriteOutputs(const std::vector<FinishedOutput>& outputs,
                                        const std::vector<ProtectedInput>& inputs);

}  // namespace render
