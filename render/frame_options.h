// The options of frames brought in and compared: --import, --size,
// --expect, --diff-png, --term and --term-width. ParseOptions calls these
// while getopt_long runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "render/options.h"

namespace lcdsim::render {

// --import FORMAT FILE: getopt hands over FORMAT; FILE is the next word,
// taken whatever it looks like, so "-" (standard input) serves too.
std::optional<std::string> AddImport(Options& options, const char* formatName, int argc, char** argv);
std::optional<std::string> SetFrameSize(Options& options, std::string_view text);
std::optional<std::string> SetExpect(Options& options, const char* path);
std::optional<std::string> SetDiffPng(Options& options, const char* path);
std::optional<std::string> SetTermWidth(Options& options, std::string_view text);

// After every option is read: the combinations that make no sense, and
// files named twice among inputs and outputs.
std::optional<std::string> CheckFrameOptions(const Options& options, bool termWidthGiven);

}  // namespace render
