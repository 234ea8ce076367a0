// One script line cut into words and quoted strings.
//
// Words are runs of anything but blanks (space, tab, carriage return), `#`
// and `"`. A string runs from `"` to the next unescaped `"`; inside it `\xHH`
// is one raw byte, `\\` a backslash and `\"` a quote, and all other text
// must be well-formed UTF-8, which the Cp949 path converts to CP949 and the
// Unicode path keeps as it is. `#` outside a string starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/script.h"

namespace lcdsim::render {

struct Token {
    bool isString = false;
    std::string_view word;  // a word: its text, within the line
    std::string bytes;      // a string: its bytes on the chosen path
};

struct LineTokens {
    std::vector<Token> tokens;
    std::optional<std::string> error;  // "expected ...", with a column
};

LineTokens TokenizeLine(std::string_view line, TextPath path = TextPath::Cp949);

// `text` fit for an error message: printable ASCII as is, other bytes as
// \xHH, long text cut short.
std::string Printable(std::string_view text);

}  // namespace render
