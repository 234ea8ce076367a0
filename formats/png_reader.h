// Reading PNG pictures bounded by what the reader wants, whatever the file
// claims: its size, its ancillary chunks and its compressed data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lcdsim::formats {

// A file longer than this is no PNG the renderer reads: an uncompressed
// 16-bit RGBA picture of the largest matrix, one pixel a cell, takes about
// 10.5 MB.
inline constexpr std::size_t kMaxPngFileBytes = std::size_t{16} << 20;

struct PngReadLimits {
    std::uint32_t maxWidth = 0;
    std::uint32_t maxHeight = 0;
    // An interlaced picture larger than this as 8-bit RGBA is refused.
    std::size_t maxHeldBytes = std::size_t{16} << 20;
};

// What a read cost, for the bounds' tests and benchmarks.
struct PngReadCost {
    std::size_t peakLibpngBytes = 0;  // the most libpng held at once
    std::size_t bufferBytes = 0;      // the rows held by the reader
};

// Reads `bytes` as PNG. `header` is given the picture's size once the
// header is read and may refuse it (its message is the error). Then `row`
// is given every row, top to bottom, as 8-bit RGBA: samples as stored
// (16-bit ones by their high byte, no gamma applied, as 8-bit files are
// read), palette and grey expanded, alpha 255 where the file has none.
//
// Bounds: the width and height of `limits` (also libpng's user limits);
// chunks of at most 8 MiB and at most 65,536 of them; a few ancillary
// chunks kept, and those the reader does not use skipped unread; image data
// that inflates past the declared picture is an error. An interlaced picture is
// held whole (its width by height by 4 bytes); any other one row at a time.
//
// Nullopt on success; else what is wrong, starting with "expected".
std::optional<std::string> ReadPng(std::string_view bytes, const PngReadLimits& limits,
                                   const std::function<std::optional<std::string>(std::uint32_t width,
                                                                                  std::uint32_t height)>& header,
                                   const std::function<void(std::uint32_t y, const std::uint8_t* rgba)>& row,
                                   PngReadCost* cost = nullptr);

}  // namespace formats
