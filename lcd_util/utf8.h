// UTF-8, decoded in one place: every walk over UTF-8 text (the CP949
// conversion's pieces, the check for malformed input, the Unicode text path,
// the composition view) steps with DecodeUtf8.
#pragma once

#include <string>
#include <string_view>

namespace lcdsim {

// One step of a UTF-8 walk. A well-formed character gives its code point
// and length; a malformed sequence (stray continuation, truncation, overlong
// form, surrogate, beyond U+10FFFF) gives valid = false and the length of
// its maximal subpart, at least 1, so a walk always advances.
struct Utf8Char {
    char32_t codePoint = 0;
    int length = 1;
    bool valid = false;
};

// `text` must not be empty.
Utf8Char DecodeUtf8(std::string_view text);

// The UTF-8 bytes of `cp`, which must be a code point other than a surrogate.
std::string EncodeUtf8(char32_t cp);

}  // namespace lcdsim
