// The firmware text kit: lcdsim_text.h and lcdsim_text.c, freestanding C99
// that draws UTF-8 (and optionally CP949) text into a frame buffer exactly
// as the panel draws it. The C is written from the panel's own tables (the
// ASCII font, the jamo bank, the index and set tables, the Unicode and KS X
// 1001 mappings) each time it is made, so it follows every change to them;
// only the fixed code comes from the templates in fwtext/kit/.
#pragma once

#include <optional>
#include <string>

namespace lcdsim::fwtext {

struct KitOptions {
    bool cp949 = false;  // add lcdsim_fw_text_cp949 and the KS X 1001 table it needs
};

struct Kit {
    std::string header;  // lcdsim_text.h
    std::string source;  // lcdsim_text.c
};

inline constexpr const char* kHeaderName = "lcdsim_text.h";
inline constexpr const char* kSourceName = "lcdsim_text.c";

// Throws std::logic_error when the panel's tables break an assumption the
// kit's code is built on (the assumption is named); tests keep that from
// ever reaching a user.
Kit MakeKit(const KitOptions& options);

// Writes DIR/lcdsim_text.h and DIR/lcdsim_text.c through the file writer,
// both or neither. DIR must be an existing directory. Returns the error.
std::optional<std::string> WriteKit(const std::string& dir, const KitOptions& options);

}  // namespace fwtext
