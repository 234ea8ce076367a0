// The renderer's readers in the forms the tests and fuzz targets ask them:
// one format's frame from its bytes, and a text's character reports
// collected. Production reads frames through DecodeFrame and walks texts
// through WalkCp949 and WalkUnicode; these are those, shaped for checks.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "render/explain.h"
#include "formats/export.h"
#include "formats/import.h"

using namespace lcdsim;

namespace testsupport {

// The frame that xbm, pbm or C header bytes carry; nullopt for bytes --import
// would refuse.
inline std::optional<formats::CellMatrix> FromXbm(std::string_view text) {
    return formats::DecodeFrame(formats::ImportFormat::Xbm, text).cells;
}
inline std::optional<formats::CellMatrix> FromPbm(std::string_view bytes) {
    return formats::DecodeFrame(formats::ImportFormat::Pbm, bytes).cells;
}
inline std::optional<formats::CellMatrix> FromCHeader(std::string_view text) {
    return formats::DecodeFrame(formats::ImportFormat::C, text).cells;
}

// Every report the walk hands out, in order.
inline std::vector<render::CharReport> ExplainCp949(std::string_view cp949) {
    std::vector<render::CharReport> reports;
    render::WalkCp949(cp949, [&](const render::CharReport& r) { reports.push_back(r); });
    return reports;
}
inline std::vector<render::CharReport> ExplainUnicode(std::string_view utf8) {
    std::vector<render::CharReport> reports;
    render::WalkUnicode(utf8, [&](const render::CharReport& r) { reports.push_back(r); });
    return reports;
}

}  // namespace testsupport
