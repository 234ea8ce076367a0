// Conversion between UTF-8, as edit fields and scripts deliver text, and
// CP949, the Korean multibyte encoding the panel draws (KS X 1001 in EUC-KR
// form plus the 8822 extension syllables of Unified Hangul Code).
//
// UTF-8 to CP949 takes ASCII and KS X 1001's Hangul from our own tables and
// leaves the rest to glibc's iconv; CP949 to UTF-8 is iconv's. Neither
// throws on bad input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lcdsim {

// What a character with no CP949 code becomes: the two bytes of the
// ideographic space, which the panel draws as an empty 16-cell box.
constexpr char kCp949Unmappable[] = "\xA1\xA1";

// UTF-8 to CP949. Every character without a CP949 code, and every maximal
// malformed UTF-8 sequence, becomes kCp949Unmappable; everything else is
// converted, ASCII (NUL included) byte for byte.
std::string Utf8ToCp949(std::string_view utf8);
// The same through iconv alone, which the tables must agree with.
std::string Utf8ToCp949ByIconv(std::string_view utf8);

// As Utf8ToCp949, but malformed UTF-8 (a stray continuation byte, a
// truncated or overlong sequence, a surrogate, a code point beyond U+10FFFF)
// gives nullopt and, when `badOffset` is not null, the byte offset of the
// first malformed sequence. Characters without a CP949 code still become
// kCp949Unmappable.
std::optional<std::string> Utf8ToCp949Strict(std::string_view utf8, std::size_t* badOffset);

// The offset of the first malformed UTF-8 sequence, or nullopt when `utf8`
// is well-formed.
std::optional<std::size_t> FindMalformedUtf8(std::string_view utf8);

// CP949 to UTF-8. A byte that starts no valid sequence, and a valid pair
// with no character assigned, become U+FFFD; after a lead byte whose next
// byte cannot trail it, only the lead byte is replaced, so an ASCII byte
// after it survives.
std::string Cp949ToUtf8(std::string_view cp949);

}  // namespace lcdsim
