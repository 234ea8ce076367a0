// Comparing the finished panel with an expected frame (--expect), and the
// picture of where they differ (--diff-png).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cells/cell_model.h"
#include "platform/pixel_buffer.h"
#include "formats/export.h"

namespace lcdsim::formats {

inline constexpr std::size_t kReportedDifferences = 5;

// Where two frames differ. Frames of different sizes are compared over the
// columns and rows of both, a cell outside a frame counting as dark there.
struct FrameComparison {
    bool otherSize = false;
    std::int64_t count = 0;
    // The box around the differing cells, inclusive; meaningful when count > 0.
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    struct Difference {
        std::int32_t x, y;
        bool lit;  // lit on the panel and dark in the expected frame, or the other way
    };
    std::vector<Difference> first;  // the first kReportedDifferences, row after row
};

FrameComparison CompareFrames(const CellMatrix& panel, const CellMatrix& expected);

// "12 cells differ within columns 4 to 10, rows 2 to 7; the first 5:
// (4, 2) dark, expected lit; (5, 2) lit, expected dark; ...", or, for
// frames of different sizes, what the two sizes are.
std::string DescribeDifferences(const FrameComparison& comparison, const CellMatrix& panel,
                                const CellMatrix& expected);

// The colours --diff-png marks the two kinds of difference in; everything
// else is the window's look, dimmed towards its background.
inline constexpr plat::Colour kMissingColour = plat::Rgb(0xE0, 0x1E, 0x1E);  // expected lit, dark
inline constexpr plat::Colour kExtraColour = plat::Rgb(0x1E, 0x6E, 0xFF);    // lit, expected dark

// The panel as its window paints it, over the columns and rows of both
// frames at the panel's pitch, dimmed, with every differing cell's square
// filled in its colour, then enlarged `scale` times. `scale` must have
// passed CheckScale for that picture.
plat::PixelBuffer PaintDifferences(const CellModel& lcd, const CellMatrix& expected, int scale);
std::int64_t DifferencePictureWidth(const CellModel& lcd, const CellMatrix& expected);
std::int64_t DifferencePictureHeight(const CellModel& lcd, const CellMatrix& expected);

struct ExpectResult {
    // The report line ("FILE: ...") when the panel differs from the frame.
    std::optional<std::string> difference;
    std::optional<std::string> diffPng;  // the PNG's bytes, when asked for
    // The expected frame could not be read, or the picture not made.
    std::optional<std::string> error;
    bool badInput = false;  // the error is in the expected frame, not in making an output
};

// Compares the panel with the frame in `expectPath`, whose extension names
// its format; a raw layout is read at the panel's size, and a length that
// does not fit it is a difference in size. With `paintDiff`, also paints the
// differences as a PNG; when the frame's cells are unknown (a raw layout of
// another length), the picture shows the panel dimmed, nothing marked.
ExpectResult CheckExpected(const CellModel& lcd, const std::string& expectPath, bool paintDiff, int scale);

}  // namespace formats
