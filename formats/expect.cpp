/*
 * Judges the finished panel against a frame read from a file and gives back a report line, a PNG
 * of the differences or an error. CheckExpected drives it: the file name picks the reader,
 * CompareFrames finds the differing cells and DescribeDifferences puts them into words. When a
 * picture is asked for, PaintPng checks its size before PaintDifferences draws it. Comparison and
 * painting both look cells up through CellOf, so frames of different sizes are treated alike in
 * the report and in the picture.
 */
#include "formats/expect.h"

#include <algorithm>

#include "formats/byte_layout.h"
#include "formats/import.h"
#include "formats/import_png.h"
#include "formats/input_file.h"
#include "formats/looks.h"
#include "formats/picture_cells.h"
#include "formats/writers.h"

namespace lcdsim::formats {

namespace {

std::string Dimensions(std::int64_t cols, std::int64_t rows) {
    return std::to_string(cols) + " x " + std::to_string(rows);
}

// Reads a cell outside the matrix as dark, which lets two frames of different sizes be walked with
// the same x and y. Just the upper bounds are tested, so x and y must not be negative.
std::uint8_t CellOf(const CellMatrix& m, std::int32_t x, std::int32_t y) {
    return x < m.cols && y < m.rows ? m.At(x, y) : 0;
}

std::string Point(std::int32_t x, std::int32_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// "columns 4 to 10" or "column 4".
std::string Span(const char* what, std::int32_t first, std::int32_t last) {
    if (first == last) return std::string(what) + " " + std::to_string(first);
    return std::string(what) + "s " + std::to_string(first) + " to " + std::to_string(last);
}

// Mixes two parts of `c` with three of `towards`, channel by channel; the + 2 rounds to the
// nearest. A channel of 255 over a background of 0 becomes (510 + 0 + 2) / 5 = 102.
plat::Colour Dim(plat::Colour c, plat::Colour towards) {
    const auto mix = [](std::uint8_t value, std::uint8_t base) {
        return static_cast<std::uint8_t>((value * 2 + base * 3 + 2) / 5);
    };
    return plat::Rgb(mix(plat::RedOf(c), plat::RedOf(towards)), mix(plat::GreenOf(c), plat::GreenOf(towards)),
                     mix(plat::BlueOf(c), plat::BlueOf(towards)));
}

// Cell x covers pixels x * pitch to x * pitch + pitch - 1, so at pitch 4 cell 2 covers 8 to 11.
// Squares are clipped at the right and bottom edges of the buffer.
void FillSquare(plat::PixelBuffer& pixels, std::int32_t x, std::int32_t y, std::int32_t pitch, plat::Colour c) {
    for (std::int32_t py = y * pitch; py < y * pitch + pitch && py < pixels.Height(); ++py) {
        plat::Colour* row = pixels.Row(py);
        for (std::int32_t px = x * pitch; px < x * pitch + pitch && px < pixels.Width(); ++px) row[px] = c;
    }
}

// What a raw layout of another length says about its size: the bytes the
// panel's size would take against those the file has.
std::string RawSizeMessage(const std::string& path, ImportFormat format, const CellModel& lcd, std::size_t fileBytes) {
    // Any format but Ks0108 and Rows is measured as Pages, so the caller must pass a raw layout;
    // CheckExpected makes sure of that with IsRawLayout.
    const Layout layout = format == ImportFormat::Ks0108 ? Layout::Ks0108
                          : format == ImportFormat::Rows ? Layout::RowsMsbFirst
                                                         : Layout::Pages;
    const std::int64_t need = ByteLayout(layout, lcd.Cols(), lcd.Rows()).Size();
    return path + ": different size: the panel's " + Dimensions(lcd.Cols(), lcd.Rows()) + " cells take " +
           std::to_string(need) + " bytes of " + std::string(ImportFormatName(format)) + ", the file has " +
           std::to_string(fileBytes);
}

}  // namespace

FrameComparison CompareFrames(const CellMatrix& panel, const CellMatrix& expected) {
    FrameComparison c;
    c.otherSize = panel.cols != expected.cols || panel.rows != expected.rows;
    const std::int32_t cols = std::max(panel.cols, expected.cols);
    const std::int32_t rows = std::max(panel.rows, expected.rows);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x) {
            const std::uint8_t lit = CellOf(panel, x, y);
            if (lit == CellOf(expected, x, y)) continue;
            // The first difference seeds the box. Rows are walked downwards, so `top` is final
            // here and `bottom` is simply the latest y, while left and right still need min and
            // max: differences at (4, 2) and (1, 3) give columns 1 to 4, rows 2 to 3.
            if (c.count == 0) {
                c.left = c.right = x;
                c.top = c.bottom = y;
            }
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.bottom = y;
            ++c.count;
            // `count` goes on past the limit, so comparing it with the list's size tells whether
            // the list was cut short.
            if (c.first.size() < kReportedDifferences) c.first.push_back({x, y, lit != 0});
        }
    return c;
}

// A difference in size hides the cell differences. For equal sizes `c.count` must be above 0, or
// the box would be reported as column 0, row 0.
std::string DescribeDifferences(const FrameComparison& c, const CellMatrix& panel, const CellMatrix& expected) {
    if (c.otherSize)
        return "different size: the panel is " + Dimensions(panel.cols, panel.rows) + " cells, the expected frame " +
               Dimensions(expected.cols, expected.rows);
    std::string text = std::to_string(c.count) + (c.count == 1 ? " cell differs" : " cells differ") + " within " +
                       Span("column", c.left, c.right) + ", " + Span("row", c.top, c.bottom) + "; ";
    if (c.count > static_cast<std::int64_t>(c.first.size()))
        text += "the first " + std::to_string(c.first.size()) + ": ";
    for (std::size_t i = 0; i < c.first.size(); ++i) {
        const auto& d = c.first[i];
        text += (i == 0 ? "" : "; ") + Point(d.x, d.y) + (d.lit ? " lit, expected dark" : " dark, expected lit");
    }
    return text;
}

// Widened to 64 bits before multiplying, so a large panel cannot overflow ahead of CheckScale. 128
// columns at a dot size of 4 give 128 * 4 + 1 = 513 pixels, before scaling.
std::int64_t DifferencePictureWidth(const CellModel& lcd, const CellMatrix& expected) {
    return std::int64_t{std::max(lcd.Cols(), expected.cols)} * lcd.DotSize() + 1;
}

std::int64_t DifferencePictureHeight(const CellModel& lcd, const CellMatrix& expected) {
    return std::int64_t{std::max(lcd.Rows(), expected.rows)} * lcd.DotSize() + 1;
}

plat::PixelBuffer PaintDifferences(const CellModel& lcd, const CellMatrix& expected, int scale) {
    const CellMatrix panel = CellMatrix::Of(lcd);
    CellModel canvas;
    // SetMatrix takes rows before columns, the reverse of CellMatrix's constructor. Cells beyond
    // the panel are never set.
    canvas.SetMatrix(std::max(panel.rows, expected.rows), std::max(panel.cols, expected.cols), lcd.DotSize());
    for (std::int32_t y = 0; y < panel.rows; ++y)
        for (std::int32_t x = 0; x < panel.cols; ++x)
            if (panel.At(x, y) != 0) canvas.SetDot(x, y);
    const Look look = WindowLook();
    plat::PixelBuffer pixels = PaintLook(canvas, look, 1);
    // Dimming must come before marking, or the marks would be faded along with the panel.
    for (std::int32_t y = 0; y < pixels.Height(); ++y) {
        plat::Colour* row = pixels.Row(y);
        for (std::int32_t x = 0; x < pixels.Width(); ++x) row[x] = Dim(row[x], look.background);
    }
    for (std::int32_t y = 0; y < canvas.Rows(); ++y)
        for (std::int32_t x = 0; x < canvas.Cols(); ++x) {
            const std::uint8_t lit = CellOf(panel, x, y);
            if (lit != CellOf(expected, x, y))
                FillSquare(pixels, x, y, lcd.DotSize(), lit != 0 ? kExtraColour : kMissingColour);
        }
    // Enlarging comes last because FillSquare places its squares by the unscaled pitch.
    return ScalePixels(pixels, scale);
}

namespace {

// Returns nothing on success and the reason on failure. CheckScale runs before any pixel buffer
// exists, so a picture it refuses is never painted.
std::optional<std::string> PaintPng(const CellModel& lcd, const CellMatrix& expected, int scale, std::string& png) {
    if (auto error = CheckScale(scale, DifferencePictureWidth(lcd, expected), DifferencePictureHeight(lcd, expected)))
        return error;
    std::string error;
    if (!EncodePng(PaintDifferences(lcd, expected, scale), png, error)) return error;
    return std::nullopt;
}

// A PNG golden: one pixel a cell (--export png), or a picture --png
// painted of a panel of this size, in any look, pitch and scale.
FrameFile ReadExpectedPng(const std::string& path, const CellModel& lcd) {
    FrameFile frame;
    const InputFile input = ReadInputFile(path, kMaxPngFileBytes, "a PNG frame file");
    if (input.error) {
        frame.error = *input.error;
        return frame;
    }
    frame.fileBytes = input.bytes.size();
    // Keeps why the file was not taken as a picture of this panel; if the second reading fails
    // too, this is the reason reported.
    std::string pictureError;
    if (auto cells = CellsOfPanelPicture(input.bytes, lcd, pictureError)) {
        frame.cells = std::move(cells);
        return frame;
    }
    // Not a picture of this panel: one pixel a cell, of whatever size.
    DecodedFrame decoded = DecodePngFrame(input.bytes);
    if (decoded.cells)
        frame.cells = std::move(decoded.cells);
    else
        frame.error = input.name + ": " + pictureError;
    return frame;
}

}  // namespace

ExpectResult CheckExpected(const CellModel& lcd, const std::string& expectPath, bool paintDiff, int scale) {
    ExpectResult result;
    const std::optional<ImportFormat> format = FormatOfFileName(expectPath);
    if (!format) {
        result.error = expectPath + ": expected a file name ending in one of " + ImportExtensionList() +
                       ", which names its format";
        result.badInput = true;
        return result;
    }
    const FrameSize panelSize{lcd.Cols(), lcd.Rows()};
    // The panel's size is passed for raw layouts alone; for other formats the reader gets no size.
    const FrameFile frame = *format == ImportFormat::Png ? ReadExpectedPng(expectPath, lcd)
                            : ReadFrameFile(*format, expectPath,
                                            IsRawLayout(*format) ? std::optional(panelSize) : std::nullopt);
    const CellMatrix panel = CellMatrix::Of(lcd);
    // Points into `frame`, or later at `panel`, so both must outlive its last use in PaintPng.
    const CellMatrix* expected = frame.cells ? &*frame.cells : nullptr;
    if (!expected) {
        // A raw file of the wrong length counts as a difference, not as bad input. Whatever else
        // leaves the cells missing is an error in the expected frame.
        if (!frame.otherSize || !IsRawLayout(*format)) {
            result.error = frame.error;
            result.badInput = true;
            return result;
        }
        result.difference = RawSizeMessage(expectPath, *format, lcd, frame.fileBytes);
        expected = &panel;  // its cells are unknown: nothing to mark
    } else {
        const FrameComparison comparison = CompareFrames(panel, *expected);
        // The size is tested as well as the count: a 128 x 64 panel with a dark lower half has no
        // differing cell against a matching 128 x 32 frame, yet must still be reported.
        if (comparison.count > 0 || comparison.otherSize)
            result.difference = expectPath + ": " + DescribeDifferences(comparison, panel, *expected);
    }
    if (paintDiff) {
        std::string png;
        if (auto error = PaintPng(lcd, *expected, scale, png)) {
            // badInput stays false because the expected frame was readable; a difference already
            // found stays in the result.
            result.error = error;
            return result;
        }
        result.diffPng = std::move(png);
    }
    return result;
}

}  // namespace formats
