// Blanks as the fields and the text-art sources have them: spaces and tabs.
// Header-only, so that the build-time generators can use it without
// linking the tables they generate.
#pragma once

#include <string_view>

namespace lcdsim {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `text` without its leading and trailing blanks.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace lcdsim
