/*
 * Decodes a PNG into a CellMatrix through two callbacks given to ReadPng. The header callback
 * checks the picture's size and allocates the matrix, and the row callback fills one row of it
 * from RGBA pixels, so the header has to come before the rows. DarkerThanHalfGrey decides each
 * cell.
 */
#include "formats/import_png.h"

#include <vector>

#include "formats/png_reader.h"
#include "cells/panel_limits.h"

namespace lcdsim::formats {

namespace {

// 0.299 R + 0.587 G + 0.114 B, in thousandths, after the alpha is
// composited over white.
bool DarkerThanHalfGrey(const std::uint8_t* rgba) {
    const unsigned alpha = rgba[3];
    unsigned luma = 0;
    constexpr unsigned kWeights[3] = {299, 587, 114};
    for (int i = 0; i < 3; ++i) {
        // Adding 127 rounds to the nearest integer. Black at alpha 128 becomes 127 and counts as
        // lit, at alpha 127 it becomes 128 and does not.
        const unsigned over = (rgba[i] * alpha + 255u * (255u - alpha) + 127u) / 255u;
        luma += kWeights[i] * over;
    }
    // The weights add up to 1000, so a grey of 127 gives 127000 and is lit, while 128 gives 128000
    // and is dark.
    return luma < 128u * 1000u;
}

}  // namespace

DecodedFrame DecodePngFrame(std::string_view bytes, PngReadCost* cost) {
    DecodedFrame decoded;
    CellMatrix m(0, 0);
    const auto header = [&](std::uint32_t width, std::uint32_t height) -> std::optional<std::string> {
        if (width > static_cast<std::uint32_t>(kMaxMatrixWidth) || height > static_cast<std::uint32_t>(kMaxMatrixHeight))
            return "expected a picture of at most " + std::to_string(kMaxMatrixWidth) + " x " +
                   std::to_string(kMaxMatrixHeight) + " pixels, one a cell, got " + std::to_string(width) + " x " +
                   std::to_string(height);
        m = CellMatrix(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        return std::nullopt;
    };
    const auto row = [&](std::uint32_t y, const std::uint8_t* rgba) {
        for (std::int32_t x = 0; x < m.cols; ++x)
            m.Set(x, static_cast<std::int32_t>(y), DarkerThanHalfGrey(rgba + static_cast<std::size_t>(x) * 4));
    };
    const PngReadLimits limits{static_cast<std::uint32_t>(kMaxMatrixWidth), static_cast<std::uint32_t>(kMaxMatrixHeight)};
    // On an error the matrix, perhaps partly filled, is dropped and cells stays empty.
    if (auto error = ReadPng(bytes, limits, header, row, cost)) {
        decoded.error = *error;
        return decoded;
    }
    decoded.cells = std::move(m);
    return decoded;
}

}  // namespace formats
