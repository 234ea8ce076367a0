// Golden frames: the panel's cells written to a file in the format its
// extension names, and compared with one as lcdsim-render --expect does,
// with the same report and the same difference picture.
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "cells/panel_limits.h"
#include "lib/lcdsim_internal.h"
#include "formats/expect.h"
#include "formats/export.h"
#include "formats/import.h"
#include "formats/input_file.h"
#include "formats/looks.h"
#include "formats/writers.h"

using namespace lcdsim;

namespace lcdsim::liblcdsim {

namespace {

// The cells frame, the only format here that lcdsim-render does not read:
// `FormatCells` gives one line a row, '#' lit and '.' dark.
constexpr std::string_view kCellsExtension = ".cells";

bool HasCellsExtension(std::string_view path) {
    // A path no longer than the extension itself cannot have a name in front of it. Returning here
    // also keeps the subtraction in the next line from wrapping around.
    if (path.size() <= kCellsExtension.size()) return false;
    std::string tail(path.substr(path.size() - kCellsExtension.size()));
    // Lowers ASCII letters alone, so "A.CELLS" matches whatever the locale is.
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t slash = path.rfind('/');
    const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    // The file name needs at least one character before the extension. In "dir/.cells" the name
    // starts at 4 and has 6 characters, the length of ".cells", so it is not taken for a cells
    // frame.
    return tail == kCellsExtension && path.size() - base > kCellsExtension.size();
}

// Reads what FormatCells writes: rows of equal length, each ended by a
// newline (the last one may lack it), of '#' and '.' only.
formats::DecodedFrame DecodeCells(std::string_view bytes) {
    formats::DecodedFrame out;
    // Removes a single final newline, so that it does not count as one more, empty row. Input that
    // is empty, or just one newline, skips the loop and decodes to a frame of 0 by 0.
    if (!bytes.empty() && bytes.back() == '\n') bytes.remove_suffix(1);
    std::int32_t cols = -1, rows = 0;
    std::string cells;
    std::size_t start = 0;
    // `start` may equal the size, which is how an empty last row is still seen. After the last row
    // it becomes size + 1 and the loop ends.
    while (!bytes.empty() && start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view row = bytes.substr(start, end - start);
        if (row.find_first_not_of("#.") != std::string_view::npos) {
            out.error = "expected rows of '#' and '.' only; line " + std::to_string(rows + 1) + " has another character";
            return out;
        }
        // The first row sets the width that the others must have; -1 marks that no row has been
        // read yet. The length is clamped to fit the int, and a row longer than that then fails
        // the comparison below.
        if (cols < 0) cols = static_cast<std::int32_t>(std::min<std::size_t>(row.size(), INT32_MAX));
        if (row.size() != static_cast<std::size_t>(cols)) {
            out.error = "expected rows of " + std::to_string(cols) + " cells; line " + std::to_string(rows + 1) +
                        " has " + std::to_string(row.size());
            return out;
        }
        // `rows` is raised here, after the row has passed its checks, which is why the messages
        // above say rows + 1. Testing before the append keeps `cells` from growing beyond the
        // largest matrix.
        if (cols > kMaxMatrixWidth || ++rows > kMaxMatrixHeight) {
            out.error = "expected a frame of at most " + std::to_string(kMaxMatrixWidth) + " x " +
                        std::to_string(kMaxMatrixHeight) + " cells";
            return out;
        }
        cells.append(row);
        start = end + 1;
    }
    // Every row had `cols` characters, so cell x, y is at y * cols + x. With 4 columns, the cell
    // at x = 1, y = 2 is character 9.
    formats::CellMatrix m(cols < 0 ? 0 : cols, rows);
    for (std::int32_t y = 0; y < m.rows; ++y)
        for (std::int32_t x = 0; x < m.cols; ++x)
            m.Set(x, y, cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(m.cols) +
                              static_cast<std::size_t>(x)] == '#');
    out.cells = std::move(m);
    return out;
}

int UnknownExtension(const char* function, const std::string& path) {
    return Fail(LCDSIM_EFORMAT, std::string(function) + ": " + path + ": expected a file name ending in " +
                                    std::string(kCellsExtension) + ", " + formats::ImportExtensionList() +
                                    ", which names its format");
}

// Lets lcdsim_expect_frame refuse a path before it looks at the file. It has to accept the same
// names that FrameBytes can write.
bool KnownExtension(const std::string& path) {
    return HasCellsExtension(path) || formats::FormatOfFileName(path).has_value();
}

// The frame's bytes in the format of `path`, whose extension is known.
int FrameBytes(const char* function, const CellModel& lcd, const std::string& path, std::string& out) {
    // Tested before the import formats, because a cells frame is not among those that
    // FormatOfFileName knows.
    if (HasCellsExtension(path)) {
        out = formats::FormatCells(lcd);
        return LCDSIM_OK;
    }
    const auto format = formats::FormatOfFileName(path);
    if (!format) return UnknownExtension(function, path);
    const formats::CellMatrix m = formats::CellMatrix::Of(lcd);
    // Every frame format read back is also written, png as one pixel a cell.
    const auto exportFormat = formats::ParseExportFormat(formats::ImportFormatName(*format));
    // Asks whether this matrix can be written in that format before writing it; the reason is
    // passed on together with the path.
    if (auto error = formats::ExportableAs(*exportFormat, m))
        return Fail(LCDSIM_EINVAL, std::string(function) + ": " + path + ": " + *error);
    out = formats::Export(*exportFormat, m);
    return LCDSIM_OK;
}

// The frame is built completely before WriteFile runs, so an unknown extension or a matrix the
// format cannot hold leaves the existing file alone.
int SaveFrame(const char* function, const CellModel& lcd, const std::string& path) {
    std::string bytes;
    if (int e = FrameBytes(function, lcd, path, bytes); e != LCDSIM_OK) return e;
    return WriteFile(function, path, bytes);
}

void CopyReport(const std::string& text, char* report, std::size_t size) {
    if (report == nullptr || size == 0) return;
    // Cuts the text to fit and always ends it with a zero byte. A report of 50 bytes in a buffer
    // of 10 gives 9 bytes and the terminator. With a size of 0 there is no room even for that,
    // hence the test above, which also keeps size - 1 from wrapping around.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(report, text.data(), n);
    report[n] = '\0';
}

// The comparison of a cells frame, as formats::CheckExpected does it for the others.
formats::ExpectResult CheckCells(const CellModel& lcd, const std::string& path, bool paintDiff) {
    formats::ExpectResult result;
    const formats::InputFile in = formats::ReadInputFile(path, formats::kMaxFrameFileBytes, "a cells frame");
    if (in.error) {
        result.error = *in.error;
        result.badInput = true;
        return result;
    }
    formats::DecodedFrame frame = DecodeCells(in.bytes);
    if (!frame.cells) {
        result.error = path + ": " + frame.error;
        result.badInput = true;
        return result;
    }
    const formats::CellMatrix panel = formats::CellMatrix::Of(lcd);
    const formats::FrameComparison c = formats::CompareFrames(panel, *frame.cells);
    // A different size counts as a difference even if no differing cell was counted.
    if (c.count > 0 || c.otherSize) result.difference = path + ": " + formats::DescribeDifferences(c, panel, *frame.cells);
    // The picture is painted here whenever it is asked for, even for equal frames. Whether it
    // reaches a file is up to lcdsim_expect_frame.
    if (paintDiff) {
        if (auto error = formats::CheckScale(1, formats::DifferencePictureWidth(lcd, *frame.cells),
                                            formats::DifferencePictureHeight(lcd, *frame.cells))) {
            result.error = *error;
            return result;
        }
        std::string png, error;
        if (!formats::EncodePng(formats::PaintDifferences(lcd, *frame.cells, 1), png, error)) {
            result.error = error;
            return result;
        }
        result.diffPng = std::move(png);
    }
    return result;
}

}  // namespace

}  // namespace lcdsim::liblcdsim

using liblcdsim::Fail;
using liblcdsim::Guard;

extern "C" {

// The extension of the path picks the format, and FrameBytes refuses an unknown one before
// anything is written.
int lcdsim_save_frame(const lcdsim_panel* p, const char* path) {
    static constexpr char kFunction[] = "lcdsim_save_frame";
    return Guard(kFunction, [&] {
        if (p == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_save_frame: the panel is NULL");
        if (path == nullptr || *path == '\0') return Fail(LCDSIM_EINVAL, "lcdsim_save_frame: the path is NULL or empty");
        return liblcdsim::SaveFrame(kFunction, p->cells, path);
    });
}

int lcdsim_expect_frame(const lcdsim_panel* p, const char* path, const char* diff_png, unsigned flags, char* report,
                        size_t report_size) {
    static constexpr char kFunction[] = "lcdsim_expect_frame";
    // Emptied before the first check, so a caller who prints the report after an error, a match or
    // a rewrite does not see old text. It is filled only for LCDSIM_FRAME_DIFFERS.
    liblcdsim::CopyReport("", report, report_size);
    return Guard(kFunction, [&] {
        constexpr unsigned kKnown = LCDSIM_EXPECT_WRITE_MISSING | LCDSIM_EXPECT_UPDATE;
        if (p == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_expect_frame: the panel is NULL");
        if (path == nullptr || *path == '\0')
            return Fail(LCDSIM_EINVAL, "lcdsim_expect_frame: the path is NULL or empty");
        // NULL means that no picture is wanted. An empty path is refused instead of being treated
        // the same way.
        if (diff_png != nullptr && *diff_png == '\0')
            return Fail(LCDSIM_EINVAL, "lcdsim_expect_frame: the difference picture's path is empty");
        if ((flags & ~kKnown) != 0)
            return Fail(LCDSIM_EINVAL, "lcdsim_expect_frame: unknown flags " + std::to_string(flags & ~kKnown) +
                                           "; expected LCDSIM_EXPECT_WRITE_MISSING, LCDSIM_EXPECT_UPDATE or 0");
        const std::string golden(path);
        if (!liblcdsim::KnownExtension(golden)) return liblcdsim::UnknownExtension(kFunction, golden);
        // Comparing only reads the cells.
        const CellModel& lcd = p->cells;
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone counts as present.
        // It then fails in the read below instead of being written as a new frame.
        const bool missing = std::filesystem::symlink_status(golden, ec).type() == std::filesystem::file_type::not_found;
        if (missing) {
            // Either flag allows a missing frame to be created. Without one, a missing file is an
            // error, so a mistyped path does not pass as a new golden frame.
            if ((flags & kKnown) == 0)
                return Fail(LCDSIM_EIO, "lcdsim_expect_frame: " + golden + ": no such file");
            if (int e = liblcdsim::SaveFrame(kFunction, lcd, golden); e != LCDSIM_OK) return e;
            return LCDSIM_FRAME_WRITTEN;
        }
        const bool update = (flags & LCDSIM_EXPECT_UPDATE) != 0;
        // When updating, a frame that differs is replaced, so no picture of the differences is
        // painted or written.
        const bool paintDiff = diff_png != nullptr && !update;
        const formats::ExpectResult result = liblcdsim::HasCellsExtension(golden)
                                                ? liblcdsim::CheckCells(lcd, golden, paintDiff)
                                                : formats::CheckExpected(lcd, golden, paintDiff, 1);
        if (result.error) {
            // A frame that cannot be read is rewritten when updating, as a missing one is.
            if (update && result.badInput) {
                if (int e = liblcdsim::SaveFrame(kFunction, lcd, golden); e != LCDSIM_OK) return e;
                return LCDSIM_FRAME_WRITTEN;
            }
            const bool unreadable =
                ::access(path, R_OK) != 0 || std::filesystem::is_directory(golden, ec);
            return Fail(!result.badInput ? LCDSIM_ENOMEM : unreadable ? LCDSIM_EIO : LCDSIM_EFORMAT,
                        std::string(kFunction) + ": " + *result.error);
        }
        // Equal frames end here even with LCDSIM_EXPECT_UPDATE, so the file is not rewritten
        // without need.
        if (!result.difference) return LCDSIM_FRAME_SAME;
        if (update) {
            if (int e = liblcdsim::SaveFrame(kFunction, lcd, golden); e != LCDSIM_OK) return e;
            return LCDSIM_FRAME_WRITTEN;
        }
        if (diff_png != nullptr && result.diffPng)
            if (int e = liblcdsim::WriteFile(kFunction, diff_png, *result.diffPng); e != LCDSIM_OK) return e;
        liblcdsim::CopyReport(*result.difference, report, report_size);
        return LCDSIM_FRAME_DIFFERS;
    });
}

}  // extern "C"
