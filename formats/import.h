// Frames brought in: the export formats read back, and PNG pictures of one
// pixel per cell, for starting the panel from a frame (--import) and for
// comparing it with one (--expect).
//
// Every reader takes what its writer in formats/export.h gives and what
// other tools write in that form: plain PBM (P1); X bitmaps as X11 reads
// them and C byte arrays as firmware keeps them (formats/c_arrays.h), a C
// array without the writer's header comment at the size given; PNG at
// every depth and colour type (formats/png_reader.h). Anything else is
// refused, text formats naming the line and column. A PNG pixel is a lit cell
// when it is darker than half grey: its luma, 0.299 R + 0.587 G + 0.114 B on
// the 8-bit sRGB values after compositing its alpha over white, is below
// 128. A transparent pixel is therefore dark.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cells/cell_model.h"
#include "formats/export.h"

namespace lcdsim::formats {

enum class ImportFormat { Pages, Ks0108, Rows, Xbm, Pbm, C, Png };

// "pages", "ks0108", "rows", "xbm", "pbm", "c" or "png"; nullopt for
// anything else.
std::optional<ImportFormat> ParseImportFormat(std::string_view name);
std::string_view ImportFormatName(ImportFormat format);
// The names above, separated by ", ", for messages and help.
std::string ImportFormatList();
// The raw layouts, whose bytes carry no size.
bool IsRawLayout(ImportFormat format);

// The format a file's name gives by its extension: .pages, .ks0108, .rows,
// .xbm, .pbm, .h (the c header) or .png, in any case; nullopt for any other.
std::optional<ImportFormat> FormatOfFileName(std::string_view path);
// ".pages, .ks0108, ...", for messages and help.
std::string ImportExtensionList();

struct FrameSize {
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    bool operator==(const FrameSize&) const = default;
};

// A frame must fit the dialog's largest matrix.
std::optional<std::string> CheckFrameSize(FrameSize size);
// "WxH", as --size takes it: two decimal numbers within the dialog's ranges.
std::optional<FrameSize> ParseFrameSize(std::string_view text);

struct DecodedFrame {
    std::optional<CellMatrix> cells;
    // When `cells` is empty: what is wrong, starting with "expected", or for
    // the text formats with "line L, column C: expected".
    std::string error;
    // The bytes are well formed but hold another size than the one given
    // (raw layouts: another length).
    bool otherSize = false;
};

// `size` is required for the raw layouts and, when given for the others,
// must be the size the bytes carry.
DecodedFrame DecodeFrame(ImportFormat format, std::string_view bytes, std::optional<FrameSize> size = {});

// A frame file is read up to this bound; the largest frame in any format
// is far smaller.
inline constexpr std::size_t kMaxFrameFileBytes = std::size_t{64} << 20;

struct FrameFile {
    std::optional<CellMatrix> cells;
    std::string error;  // "FILE: what is wrong", when `cells` is empty
    bool otherSize = false;
    std::size_t fileBytes = 0;  // the length read
};

// Reads and decodes `path`; "-" is standard input.
FrameFile ReadFrameFile(ImportFormat format, const std::string& path, std::optional<FrameSize> size = {});

// Gives the panel the frame's size, at the pitch it has, and the frame's
// cells. The frame must have passed CheckFrameSize.
void ApplyFrame(const CellMatrix& frame, CellModel& lcd);

// The raw layouts' readers one at a time, for a size the caller knows;
// nullopt for bytes of any other length.
std::optional<CellMatrix> FromPages(std::string_view bytes, std::int32_t cols, std::int32_t rows);
std::optional<CellMatrix> FromKs0108(std::string_view bytes, std::int32_t cols, std::int32_t rows);
std::optional<CellMatrix> FromRows(std::string_view bytes, std::int32_t cols, std::int32_t rows);

}  // namespace formats
