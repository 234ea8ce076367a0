// Frames from users' own tools and files, through the decoder --import and
// --expect use. The input's first byte picks the format and whether a size
// is asked for, its next four bytes the size (16 bits each for columns and
// rows, a little beyond the dialog's largest matrix), and the rest is the
// file. A frame that decodes must fit the dialog, have the size asked for,
// and hold only 0 and 1; a raw layout or a raw PBM written back must give
// the file's own bytes with the padding bits dark, and every frame must
// read back from every export layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cells/panel_limits.h"
#include "fuzz/fuzz_check.h"
#include "formats/byte_layout.h"
#include "formats/export.h"
#include "formats/import.h"

using namespace lcdsim;

namespace {

using namespace render;
using namespace formats;

constexpr std::size_t kHeader = 5;
// Twice the largest raw frame (pages or rows of 1280 x 1024 cells): every
// format's largest frame fits, and one input stays well under a second.
constexpr std::size_t kMaxInput = std::size_t{2} * 1280 * 1024 / 8;
// The export round trip writes six files of the frame: kept to frames whose
// files are small, so that the input's own checks set the pace.
constexpr std::size_t kMaxRoundTripCells = 256 * 256;

constexpr ImportFormat kFormats[] = {ImportFormat::Pages, ImportFormat::Ks0108, ImportFormat::Rows, ImportFormat::Xbm,
                                     ImportFormat::Pbm,   ImportFormat::C,      ImportFormat::Png};

std::optional<ExportFormat> RawExport(ImportFormat format) {
    switch (format) {
    case ImportFormat::Pages: return ExportFormat::Pages;
    case ImportFormat::Ks0108: return ExportFormat::Ks0108;
    case ImportFormat::Rows: return ExportFormat::Rows;
    default: return std::nullopt;
    }
}

// `bytes` written back as `format` writes them: every byte of `written` is
// the file's byte with the bits outside any cell cleared; those bits are
// the ones an all-lit frame of the size leaves dark.
void CheckWrittenBack(std::string_view written, std::string_view bytes, std::string_view allLit) {
    FUZZ_CHECK(written.size() == bytes.size() && allLit.size() == bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        FUZZ_CHECK(written[i] == static_cast<char>(bytes[i] & allLit[i]));
}

void CheckFrame(ImportFormat format, std::string_view bytes, std::optional<FrameSize> size, const CellMatrix& m) {
    FUZZ_CHECK(!CheckFrameSize({m.cols, m.rows}));
    FUZZ_CHECK(m.cells.size() == static_cast<std::size_t>(m.cols) * static_cast<std::size_t>(m.rows));
    for (const std::uint8_t cell : m.cells) FUZZ_CHECK(cell <= 1);
    if (size) FUZZ_CHECK(m.cols == size->cols && m.rows == size->rows);

    CellMatrix lit(m.cols, m.rows);
    for (auto& cell : lit.cells) cell = 1;
    if (const auto raw = RawExport(format)) {
        CheckWrittenBack(Export(*raw, m), bytes, Export(*raw, lit));
    } else if (format == ImportFormat::Pbm && bytes.starts_with("P4")) {
        // The raster is the file's tail: nothing may follow it.
        const auto raster = static_cast<std::size_t>(ByteLayout(Layout::RowsMsbFirst, m.cols, m.rows).Size());
        FUZZ_CHECK(bytes.size() >= raster);
        const std::string written = Export(ExportFormat::Pbm, m), allLit = Export(ExportFormat::Pbm, lit);
        CheckWrittenBack(std::string_view(written).substr(written.size() - raster), bytes.substr(bytes.size() - raster),
                         std::string_view(allLit).substr(allLit.size() - raster));
    }
    if (m.cells.size() <= kMaxRoundTripCells) CheckExportsReadBack(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader || size > kMaxInput) return 0;
    const ImportFormat format = kFormats[data[0] % std::size(kFormats)];
    const bool askSize = IsRawLayout(format) || (data[0] / std::size(kFormats)) % 2 == 1;
    std::optional<FrameSize> frameSize;
    if (askSize)
        frameSize = FrameSize{(data[1] | data[2] << 8) % (kMaxMatrixWidth + 16),
                              (data[3] | data[4] << 8) % (kMaxMatrixHeight + 16)};
    const std::string_view bytes(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

    const DecodedFrame decoded = DecodeFrame(format, bytes, frameSize);
    if (decoded.cells) {
        FUZZ_CHECK(decoded.error.empty() && !decoded.otherSize);
        CheckFrame(format, bytes, frameSize, *decoded.cells);
    } else {
        // Text formats say where: "line L, column C: expected ...".
        std::string_view error = decoded.error;
        if (error.starts_with("line ")) error.remove_prefix(std::min(error.size(), error.find(": ") + 2));
        FUZZ_CHECK(error.starts_with("expected"));
    }
    return 0;
}
