// One iconv conversion descriptor, opened when made and closed when it goes.
//
// Conversions are all or nothing: a failed one leaves the output as it was
// and the descriptor in its initial state, ready for the next.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace lcdsim {

class IconvConverter {
public:
    // `to` and `from` are iconv's encoding names ("UTF-8", "CP949", ...).
    IconvConverter(const char* to, const char* from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // False when the C library has no converter between the two encodings;
    // every conversion then fails.
    bool Usable() const;

    // Appends all of `in` converted to `out`, or leaves `out` as it was and
    // returns false.
    bool ConvertAll(std::string_view in, std::string& out);
    // All of `in` converted; nullopt when any of it does not convert.
    std::optional<std::string> Convert(std::string_view in);

private:
    iconv_t m_cd;
};

}  // namespace lcdsim
