/*
 * Runs text through one iconv descriptor in buffer-sized pieces, appending each to the caller's
 * string and cutting them all off again if a later piece fails.
 */
#include "lcd_util/iconv_converter.h"

#include <cerrno>

namespace lcdsim {

namespace {
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
}  // namespace

IconvConverter::IconvConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}

IconvConverter::~IconvConverter() {
    if (Usable()) iconv_close(m_cd);
}

bool IconvConverter::Usable() const { return m_cd != kNoDescriptor; }

bool IconvConverter::ConvertAll(std::string_view in, std::string& out) {
    if (!Usable()) return false;
    const std::size_t before = out.size();
    // iconv's interface is not const-correct; it only reads the input.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        // E2BIG only means the 4096-byte buffer is full: iconv has moved src past what it
        // converted, so the next round resumes there. Any other error ends the conversion.
        const bool failed = rc == static_cast<std::size_t>(-1) && errno != E2BIG;
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (failed) {
            // Resets the descriptor, so that no state from the failed input carries into the next
            // call.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            out.resize(before);
            return false;
        }
    }
    return true;
}

std::optional<std::string> IconvConverter::Convert(std::string_view in) {
    std::string out;
    if (!ConvertAll(in, out)) return std::nullopt;
    return out;
}

}  // namespace lcdsim
