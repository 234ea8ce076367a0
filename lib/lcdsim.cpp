// The panel half of the C API: every call is the panel's own operation on
// an CellModel, or the renderer's export, look and PNG code on it.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_io/safe_file.h"
#include "file_io/temp_registry.h"
#include "lcd_util/cp949.h"
#include "cells/panel_limits.h"
#include "lib/lcdsim_internal.h"
#include "formats/byte_layout.h"
#include "formats/export.h"
#include "formats/import.h"
#include "formats/panel_picture.h"
#include "cells/unicode_text.h"
#include "formats/writers.h"

using namespace lcdsim;

// Ties the public header's limits to the ones the cells code uses. Changing one side alone stops
// the build, so CheckGeometry can test against the LCDSIM_ constants and still agree with the kMax
// and kMin ones.
static_assert(LCDSIM_MAX_WIDTH == kMaxMatrixWidth && LCDSIM_MAX_HEIGHT == kMaxMatrixHeight &&
                  LCDSIM_MIN_PITCH == kMinPitch && LCDSIM_MAX_PITCH == kMaxPitch,
              "the library's ranges are the dialog's");

namespace lcdsim::liblcdsim {

namespace {

// One message and one code per thread, so a failure on one thread does not overwrite what another
// is about to read. Fail writes the pair together, and lcdsim_clear_error resets them together.
thread_local std::string t_lastError;
thread_local int t_lastCode = LCDSIM_OK;

// NULL comes out without quotes, which keeps a null pointer apart from the text "NULL" in a
// message. The test also has to come first, because building a std::string from a null pointer is
// undefined.
std::string Quoted(const char* text) { return text == nullptr ? "NULL" : "\"" + std::string(text) + "\""; }

// Nullopt when the geometry is one the dialog accepts.
std::optional<std::string> CheckGeometry(int width, int height, int pitch) {
    // Both ends of the range are accepted. A width of -1 gives "expected a width from 0 to ...,
    // got -1", and the caller puts its own function name in front.
    const auto range = [](const char* what, int value, int lo, int hi) -> std::optional<std::string> {
        if (value >= lo && value <= hi) return std::nullopt;
        return "expected a " + std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", got " + std::to_string(value);
    };
    // Width, height and pitch are tested in that order and the first one out of range is the one
    // reported. Zero is a valid width or height, so a panel without cells is legal and the frame
    // code has to cope with it. The pitch has a lower limit of its own.
    if (auto e = range("width", width, 0, LCDSIM_MAX_WIDTH)) return e;
    if (auto e = range("height", height, 0, LCDSIM_MAX_HEIGHT)) return e;
    return range("pitch", pitch, LCDSIM_MIN_PITCH, LCDSIM_MAX_PITCH);
}

// The renderer's checks speak of its command line; the library's callers
// set members of lcdsim_save_options instead.
std::string ApiWords(std::string message) {
    // Each option word is replaced wherever it occurs. The search resumes behind the inserted
    // text, at + api.size(), so a replacement is not scanned again and the loop ends.
    for (const auto& [cli, api] : {std::pair<std::string_view, std::string_view>{"--name", "options.name"},
                                   {"--scale", "options.scale"},
                                   {"--look", "options.look"}})
        for (std::size_t at = message.find(cli); at != std::string::npos; at = message.find(cli, at + api.size()))
            message.replace(at, cli.size(), api);
    return message;
}

int NullPanel(const char* function) { return Fail(LCDSIM_EINVAL, std::string(function) + ": the panel is NULL"); }

// A C caller may pass any int as a layout, which the C++ enum type may not
// hold: the entry points read the parameter's bytes as the int they are,
// and everything below works on that int.
int RawLayout(const lcdsim_layout* layout) {
    // The size check guarantees that the copy fills the whole int and reads nothing past the
    // parameter. If the enum ever had another size, the build would stop here.
    int raw = 0;
    static_assert(sizeof raw == sizeof *layout);
    std::memcpy(&raw, layout, sizeof raw);
    return raw;
}

// The gate for the switches on a layout below. They answer an unknown value with 0, an empty
// vector or nullopt, so a layout added here needs a case in FrameSize, FrameBytes and ReadFrame
// too.
bool KnownLayout(int layout) {
    return layout == LCDSIM_LAYOUT_PAGES || layout == LCDSIM_LAYOUT_KS0108 || layout == LCDSIM_LAYOUT_ROWS;
}

// Bytes that a frame of the panel takes in the given layout, computed from its present size, so
// the answer changes after a resize. An unknown layout gives 0, which an empty matrix may give as
// well; CheckFrame therefore tests the layout separately.
std::size_t FrameSize(const CellModel& lcd, int layout) {
    const auto size = [&](formats::Layout l) {
        return static_cast<std::size_t>(formats::ByteLayout(l, lcd.Cols(), lcd.Rows()).Size());
    };
    switch (layout) {
    case LCDSIM_LAYOUT_PAGES: return size(formats::Layout::Pages);
    case LCDSIM_LAYOUT_KS0108: return size(formats::Layout::Ks0108);
    case LCDSIM_LAYOUT_ROWS: return size(formats::Layout::RowsMsbFirst);
    }
    return 0;
}

// Checks the panel, layout and buffer of a frame transfer.
int CheckFrame(const char* function, const lcdsim_panel* p, int layout, const void* buf,
               std::size_t size) {
    // The order matters: the panel is tested before its cells are read for the size, and the
    // layout before FrameSize, whose 0 for an unknown layout would otherwise turn into a
    // misleading size message.
    if (p == nullptr) return NullPanel(function);
    if (!KnownLayout(layout))
        return Fail(LCDSIM_EFORMAT, std::string(function) + ": unknown layout " + std::to_string(layout) +
                                        "; expected LCDSIM_LAYOUT_PAGES, _KS0108 or _ROWS");
    // The frame of an empty matrix has no bytes, and then no buffer is needed.
    if (buf == nullptr && size != 0) return Fail(LCDSIM_EINVAL, std::string(function) + ": the buffer is NULL");
    const std::size_t need = FrameSize(p->cells, layout);
    // The size has to match exactly, so a buffer that is too large is refused like one that is too
    // small. A null buffer with size 0 gets past the test above, but on a panel whose frame has
    // bytes it ends here as LCDSIM_ESIZE.
    if (size != need)
        return Fail(LCDSIM_ESIZE, std::string(function) + ": expected a buffer of " + std::to_string(need) +
                                      " bytes for " + std::to_string(p->cells.Cols()) + " by " +
                                      std::to_string(p->cells.Rows()) + " cells, got " + std::to_string(size));
    return LCDSIM_OK;
}

// Encodes a snapshot of the cells. The export copies the result into a buffer that was checked
// against FrameSize, so for each layout the length returned here has to equal the size given
// there.
std::vector<std::uint8_t> FrameBytes(const formats::CellMatrix& m, int layout) {
    switch (layout) {
    case LCDSIM_LAYOUT_PAGES: return formats::ToPages(m);
    case LCDSIM_LAYOUT_KS0108: {
        std::vector<std::uint8_t> all;
        // The halves are joined end to end in the order ToKs0108Halves returns them, giving the
        // caller one continuous buffer.
        for (const auto& half : formats::ToKs0108Halves(m)) all.insert(all.end(), half.begin(), half.end());
        return all;
    }
    case LCDSIM_LAYOUT_ROWS: return formats::ToRows(m);
    }
    return {};
}

// The counterpart of FrameBytes. Nullopt means that the decoder refused the bytes or that the
// layout is unknown; the import has ruled out the second with CheckFrame.
std::optional<formats::CellMatrix> ReadFrame(std::string_view bytes, int layout, std::int32_t cols,
                                            std::int32_t rows) {
    switch (layout) {
    case LCDSIM_LAYOUT_PAGES: return formats::FromPages(bytes, cols, rows);
    case LCDSIM_LAYOUT_KS0108: return formats::FromKs0108(bytes, cols, rows);
    case LCDSIM_LAYOUT_ROWS: return formats::FromRows(bytes, cols, rows);
    }
    return std::nullopt;
}

}  // namespace

// Records the failure for this thread and hands the code back, so that a check can be written as a
// single "return Fail(...)". Functions that return a pointer drop the code, and their callers find
// it through lcdsim_last_error_code.
int Fail(int code, std::string message) {
    t_lastError = std::move(message);
    t_lastCode = code;
    return code;
}

// Fills `out` with defaults first and then overrides them member by member, so a null `opt` or a
// member left at null or 0 keeps its default. On failure `out` may be half filled, for instance
// with the new look but the default name, and must not be used.
int ReadOptions(const char* function, const lcdsim_save_options* opt, PictureOptions& out) {
    const std::string f(function);
    out.look = formats::WindowLook();
    out.scale = 1;
    out.name = std::string(formats::kDefaultExportName);
    if (opt == nullptr) return LCDSIM_OK;
    // The first version's members are all a caller may leave out of `size`
    // only by being older than this header; anything smaller is not a
    // lcdsim_save_options at all.
    constexpr std::size_t kFirstSize = offsetof(lcdsim_save_options, name) + sizeof(const char*);
    // The smallest size accepted ends just behind `name`, the last member read here. A larger size
    // passes, and nothing beyond `name` is looked at. A struct that was zeroed without setting its
    // size has size 0 and fails with the hint to use the initialiser.
    if (opt->size < kFirstSize)
        return Fail(LCDSIM_EINVAL, f + ": options.size is " + std::to_string(opt->size) +
                                       "; start from LCDSIM_SAVE_OPTIONS_INIT");
    if (opt->look != nullptr) {
        const auto look = formats::FindLook(opt->look);
        if (!look)
            return Fail(LCDSIM_EFORMAT, f + ": unknown look " + Quoted(opt->look) + " in options.look; expected one of " +
                                            formats::LookNames());
        out.look = *look;
    }
    // A scale of 0 means "not set" and keeps the default of 1, as a null pointer does for the look
    // and the name. A scale of -1 is not 0, so it reaches the range test and is refused.
    if (opt->scale != 0) {
        if (opt->scale < 1 || opt->scale > formats::kMaxScale)
            return Fail(LCDSIM_EINVAL, f + ": expected an options.scale from 1 to " +
                                           std::to_string(formats::kMaxScale) + ", got " + std::to_string(opt->scale));
        out.scale = opt->scale;
    }
    // The name is checked whatever the output format is, so a bad one fails even a PNG save that
    // would not use it.
    if (opt->name != nullptr) {
        if (auto error = formats::CheckExportName(opt->name)) return Fail(LCDSIM_EINVAL, f + ": " + ApiWords(*error));
        out.name = opt->name;
    }
    return LCDSIM_OK;
}

int PanelPng(const char* function, const CellModel& lcd, const PictureOptions& options, std::string& png) {
    // Tested before painting, because the scale may be within 1 to kMaxScale and still be refused
    // for a panel of this size.
    if (auto error = formats::CheckScale(options.scale, formats::PictureWidth(lcd), formats::PictureHeight(lcd)))
        return Fail(LCDSIM_EINVAL, std::string(function) + ": " + ApiWords(*error));
    std::string error;
    bool ok = true;
    // PaintLook passes the finished pixels to a callback, so the result of the encoding leaves
    // through the captured `ok`, `png` and `error`. The captures are by reference, so these locals
    // have to be declared before the call.
    formats::PaintLook(lcd, options.look, options.scale,
                      [&](const plat::PixelBuffer& pixels) { ok = formats::EncodePng(pixels, png, error); });
    if (!ok) return Fail(LCDSIM_ENOMEM, std::string(function) + ": " + error);
    return LCDSIM_OK;
}

int WriteFile(const char* function, const std::string& path, const std::string& bytes) {
    // Read once, before the first file installs the handlers.
    static const bool noHandlers = [] {
        // Runs in the initialiser of a function static: the first write in the process reads the
        // variable, and threads arriving meanwhile wait for it. Setting the variable later has no
        // effect. The value has to be exactly "1"; "0", "true" or an empty value leave the
        // handlers alone.
        const char* value = std::getenv("LCDSIM_NO_SIGNAL_HANDLERS");
        if (value != nullptr && std::string_view(value) == "1") fileio::TempRegistry::DisableSignalHandlers();
        return true;
    }();
    (void)noHandlers;
    if (auto error = fileio::WriteFile(path, bytes))
        return Fail(LCDSIM_EIO, std::string(function) + ": " + *error);
    return LCDSIM_OK;
}

}  // namespace lcdsim::liblcdsim

using liblcdsim::Fail;
using liblcdsim::Guard;

extern "C" {

// The code that Guard returns is dropped, since the result is a pointer. NULL tells the caller to
// ask lcdsim_last_error_code for the reason.
lcdsim_panel* lcdsim_panel_new(int width, int height, int pitch) {
    lcdsim_panel* made = nullptr;
    Guard("lcdsim_panel_new", [&] {
        if (auto error = liblcdsim::CheckGeometry(width, height, pitch))
            return Fail(LCDSIM_ERANGE, "lcdsim_panel_new: " + *error);
        auto* p = new lcdsim_panel;
        // SetMatrix takes rows before columns, the reverse of this API's width and height.
        // Swapping them would go unnoticed on square panels.
        p->cells.SetMatrix(height, width, pitch);
        // SetMatrix is called for its effect alone, so success is judged by reading the size back.
        // Asking for 128 by 64 and finding other numbers means that the cells could not be had,
        // and the panel is deleted before the failure is reported.
        if (p->cells.Rows() != height || p->cells.Cols() != width) {
            delete p;
            return Fail(LCDSIM_ENOMEM, "lcdsim_panel_new: out of memory");
        }
        // Set as the last step, so any earlier exit leaves the returned pointer NULL.
        made = p;
        return LCDSIM_OK;
    });
    return made;
}

void lcdsim_panel_free(lcdsim_panel* p) { delete p; }

// Every refusal up to and including the failed probe leaves the panel with its old cells and size.
int lcdsim_resize(lcdsim_panel* p, int width, int height, int pitch) {
    return Guard("lcdsim_resize", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_resize");
        if (auto error = liblcdsim::CheckGeometry(width, height, pitch))
            return Fail(LCDSIM_ERANGE, "lcdsim_resize: " + *error);
        // Make sure the new matrix can be had before the old one goes.
        Cell** probe = AllocCells(height, width);
        if (probe == nullptr) return Fail(LCDSIM_ENOMEM, "lcdsim_resize: out of memory");
        // The probe is freed before SetMatrix allocates for itself, so the memory can still be
        // lost in between. That is why the size is read back afterwards. Both failures give
        // LCDSIM_ENOMEM, but only the message of the second says that the panel is now empty.
        FreeCells(probe, height);
        p->cells.SetMatrix(height, width, pitch);
        if (p->cells.Rows() != height || p->cells.Cols() != width)
            return Fail(LCDSIM_ENOMEM, "lcdsim_resize: out of memory; the panel is now empty");
        return LCDSIM_OK;
    });
}

// The three getters return 0 for a NULL panel and record no error, so a width of 0 may mean an
// empty panel or no panel at all.
int lcdsim_width(const lcdsim_panel* p) { return p != nullptr ? p->cells.Cols() : 0; }
int lcdsim_height(const lcdsim_panel* p) { return p != nullptr ? p->cells.Rows() : 0; }
int lcdsim_pitch(const lcdsim_panel* p) { return p != nullptr ? p->cells.DotSize() : 0; }

// The drawing calls without a return value do nothing on a NULL panel and leave the last error as
// it was. Coordinates go to the model as given.
void lcdsim_set_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->cells.SetDot(x, y);
}
void lcdsim_clear_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->cells.ClearDot(x, y);
}
void lcdsim_toggle_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->cells.ToggleDot(x, y);
}
// Any nonzero cell value is turned into exactly 1, so callers can compare or add up the results. A
// NULL panel reads as dark.
int lcdsim_get_dot(const lcdsim_panel* p, int x, int y) { return p != nullptr && p->cells.CellAt(x, y) != 0 ? 1 : 0; }
void lcdsim_clear(lcdsim_panel* p) {
    if (p != nullptr) p->cells.ClearAll();
}
void lcdsim_line(lcdsim_panel* p, int x1, int y1, int x2, int y2) {
    if (p != nullptr) p->cells.DrawLine(x1, y1, x2, y2);
}
void lcdsim_circle(lcdsim_panel* p, int cx, int cy, int r) {
    if (p != nullptr) p->cells.DrawCircle(cx, cy, r);
}

int lcdsim_text(lcdsim_panel* p, int x, int y, const char* cp949) {
    return Guard("lcdsim_text", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_text");
        if (cp949 == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_text: the text is NULL");
        p->cells.DrawString(x, y, cp949);
        return LCDSIM_OK;
    });
}

// Two ways to draw the same input: with LCDSIM_UNICODE the UTF-8 text is drawn directly, without
// it the text is converted to CP949 and goes through DrawString, like lcdsim_text. Both validate
// the whole text before the first cell changes.
int lcdsim_text_utf8(lcdsim_panel* p, int x, int y, const char* utf8, unsigned flags) {
    return Guard("lcdsim_text_utf8", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_text_utf8");
        if (utf8 == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_text_utf8: the text is NULL");
        // Bits that are not known are refused rather than ignored. The message gives those bits
        // alone, without LCDSIM_UNICODE even if the caller set it as well.
        if ((flags & ~LCDSIM_UNICODE) != 0)
            return Fail(LCDSIM_EINVAL, "lcdsim_text_utf8: unknown flags " + std::to_string(flags & ~LCDSIM_UNICODE) +
                                           "; expected 0 or LCDSIM_UNICODE");
        const std::string_view text(utf8);
        const auto malformed = [](std::size_t at) {
            return Fail(LCDSIM_EENCODING,
                        "lcdsim_text_utf8: malformed UTF-8 at byte " + std::to_string(at) + "; nothing drawn");
        };
        if ((flags & LCDSIM_UNICODE) != 0) {
            // The check has to precede the drawing, because the message promises that nothing was
            // drawn.
            if (const auto bad = FindMalformedUtf8(text)) return malformed(*bad);
            DrawUnicodeString(p->cells, x, y, text);
            return LCDSIM_OK;
        }
        // One pass converts and checks.
        std::size_t bad = 0;
        // `bad` receives the position of the malformed byte and is read only when the conversion
        // returned nothing.
        const std::optional<std::string> cp949 = Utf8ToCp949Strict(text, &bad);
        if (!cp949) return malformed(bad);
        p->cells.DrawString(x, y, cp949->c_str());
        return LCDSIM_OK;
    });
}

// Callers size their buffer with this before a transfer. A result of 0 covers a NULL panel, an
// unknown layout and a frame without bytes, and no error is recorded.
size_t lcdsim_frame_size(const lcdsim_panel* p, lcdsim_layout layout) {
    return p != nullptr ? liblcdsim::FrameSize(p->cells, liblcdsim::RawLayout(&layout)) : 0;
}

int lcdsim_export_frame(const lcdsim_panel* p, lcdsim_layout layout, unsigned char* buf, size_t size) {
    return Guard("lcdsim_export_frame", [&] {
        const int raw = liblcdsim::RawLayout(&layout);
        if (int e = liblcdsim::CheckFrame("lcdsim_export_frame", p, raw, buf, size); e != LCDSIM_OK) return e;
        const std::vector<std::uint8_t> bytes = liblcdsim::FrameBytes(formats::CellMatrix::Of(p->cells), raw);
        // For a frame without bytes `buf` may be NULL, and memcpy must not be given a null pointer
        // even for a length of 0.
        if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
        return LCDSIM_OK;
    });
}

int lcdsim_import_frame(lcdsim_panel* p, lcdsim_layout layout, const unsigned char* buf, size_t size) {
    return Guard("lcdsim_import_frame", [&] {
        const int raw = liblcdsim::RawLayout(&layout);
        if (int e = liblcdsim::CheckFrame("lcdsim_import_frame", p, raw, buf, size); e != LCDSIM_OK) return e;
        const std::string_view bytes(reinterpret_cast<const char*>(buf), size);
        // Decoded into a matrix of its own first, so a frame that is refused leaves the panel as
        // it was.
        const auto m = liblcdsim::ReadFrame(bytes, raw, p->cells.Cols(), p->cells.Rows());
        if (!m) return Fail(LCDSIM_ESIZE, "lcdsim_import_frame: the frame does not fit the panel");
        // The whole frame as one block of rows.
        std::vector<const Cell*> rows(static_cast<std::size_t>(m->rows));
        // The rows are pointers into `m`, not copies, so `m` has to live until SetCellBlock is
        // done. The cells lie row after row: with 128 columns, row 2 starts at cell 256. A matrix
        // without rows gives an empty list.
        for (std::int32_t y = 0; y < m->rows; ++y)
            rows[static_cast<std::size_t>(y)] =
                m->cells.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m->cols);
        p->cells.SetCellBlock(0, 0, m->cols, m->rows, rows.data());
        return LCDSIM_OK;
    });
}

int lcdsim_save(const lcdsim_panel* p, const char* path, const char* format, const lcdsim_save_options* opt) {
    static constexpr char kFunction[] = "lcdsim_save";
    return Guard(kFunction, [&] {
        if (p == nullptr) return liblcdsim::NullPanel(kFunction);
        if (path == nullptr || *path == '\0') return Fail(LCDSIM_EINVAL, "lcdsim_save: the path is NULL or empty");
        if (format == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_save: the format is NULL");
        const std::string_view name(format);
        // "png" is the painted picture here; the export of that name is not offered.
        const auto exportFormat = name == "png" ? std::nullopt : formats::ParseExportFormat(name);
        // "png" and "cells" have no export format in `exportFormat` and are let through by name;
        // any other name that did not parse is refused.
        if (!exportFormat && name != "png" && name != "cells")
            return Fail(LCDSIM_EFORMAT, "lcdsim_save: unknown format " + liblcdsim::Quoted(format) +
                                            "; expected png, cells, pages, ks0108, rows, xbm, pbm or c");
        liblcdsim::PictureOptions options;
        // The options are checked for every format, so an unknown look fails a "cells" save
        // although no picture is painted.
        if (int e = liblcdsim::ReadOptions(kFunction, opt, options); e != LCDSIM_OK) return e;
        // Saving only reads the cells: painting needs no window.
        const CellModel& lcd = p->cells;
        std::string bytes;
        // The bytes are complete in memory before the path is touched, so a failure to export or
        // paint does not disturb a file that is already there.
        if (exportFormat)
            bytes = formats::Export(*exportFormat, formats::CellMatrix::Of(lcd), options.name);
        else if (name == "cells")
            bytes = formats::FormatCells(lcd);
        else if (int e = liblcdsim::PanelPng(kFunction, lcd, options, bytes); e != LCDSIM_OK)
            return e;
        return liblcdsim::WriteFile(kFunction, path, bytes);
    });
}

// Points into this thread's own string, so the pointer is good until the next failure or
// lcdsim_clear_error on the same thread. Copy the text to keep it longer. With no error recorded
// it is an empty string, not NULL.
const char* lcdsim_last_error(void) { return liblcdsim::t_lastError.c_str(); }

void lcdsim_clear_error(void) {
    liblcdsim::t_lastError.clear();
    liblcdsim::t_lastCode = LCDSIM_OK;
}

unsigned long lcdsim_version_number(void) {
    return LCDSIM_VERSION_NUMBER(LCDSIM_VERSION_MAJOR, LCDSIM_VERSION_MINOR, LCDSIM_VERSION_PATCH);
}

// Tells the caller how large a picture will be without painting it. `width` and `height` are
// written on success only.
int lcdsim_picture_size(const lcdsim_panel* p, const lcdsim_save_options* opt, int* width, int* height) {
    static constexpr char kFunction[] = "lcdsim_picture_size";
    return Guard(kFunction, [&] {
        if (p == nullptr) return liblcdsim::NullPanel(kFunction);
        if (width == nullptr || height == nullptr)
            return Fail(LCDSIM_EINVAL, "lcdsim_picture_size: width or height is NULL");
        liblcdsim::PictureOptions options;
        if (int e = liblcdsim::ReadOptions(kFunction, opt, options); e != LCDSIM_OK) return e;
        // Kept in 64 bits, so that multiplying by the scale is done in 64 bits too and the
        // narrowing to int comes after CheckScale has accepted the size. A picture of 300 by 200
        // at scale 3 becomes 900 by 600.
        const std::int64_t w = formats::PictureWidth(p->cells), h = formats::PictureHeight(p->cells);
        if (auto error = formats::CheckScale(options.scale, w, h))
            return Fail(LCDSIM_EINVAL, std::string(kFunction) + ": " + liblcdsim::ApiWords(*error));
        *width = static_cast<int>(w * options.scale);
        *height = static_cast<int>(h * options.scale);
        return LCDSIM_OK;
    });
}

int lcdsim_picture_rgba(const lcdsim_panel* p, const lcdsim_save_options* opt, unsigned char* rgba, size_t size) {
    static constexpr char kFunction[] = "lcdsim_picture_rgba";
    return Guard(kFunction, [&] {
        int width = 0, height = 0;
        if (p == nullptr) return liblcdsim::NullPanel(kFunction);
        if (int e = lcdsim_picture_size(p, opt, &width, &height); e != LCDSIM_OK) {
            // Messages from lcdsim_picture_size start with that function's name, so cutting off
            // exactly its length and inserting kFunction makes the error speak of the call the
            // user made. A message added there has to start the same way. The recorded code stays
            // as it is.
            liblcdsim::t_lastError.replace(0, std::strlen("lcdsim_picture_size"), kFunction);
            return e;
        }
        // Four bytes a pixel with no padding between rows: 200 by 100 pixels need exactly 80000
        // bytes. The factors are widened first, so the product is not computed in int.
        const std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (rgba == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_picture_rgba: the buffer is NULL");
        if (size != need)
            return Fail(LCDSIM_ESIZE, "lcdsim_picture_rgba: expected a buffer of " + std::to_string(need) +
                                          " bytes for " + std::to_string(width) + " by " + std::to_string(height) +
                                          " pixels, got " + std::to_string(size));
        // Read a second time because lcdsim_picture_size keeps its options to itself and returns
        // just the size.
        liblcdsim::PictureOptions options;
        if (int e = liblcdsim::ReadOptions(kFunction, opt, options); e != LCDSIM_OK) return e;
        formats::PaintLook(p->cells, options.look, options.scale, [&](const plat::PixelBuffer& pixels) {
            // `out` runs through the buffer without a bounds check of its own. It relies on the
            // painted pixels having the width and height that `need` was computed from.
            unsigned char* out = rgba;
            for (std::int32_t y = 0; y < pixels.Height(); ++y) {
                // The lowest byte of a colour is written first, then the next two, then a fixed
                // opaque alpha. A value of 0x00332211 becomes the bytes 11 22 33 FF.
                const plat::Colour* row = pixels.Row(y);
                for (std::int32_t x = 0; x < pixels.Width(); ++x) {
                    *out++ = static_cast<unsigned char>(row[x] & 0xFF);
                    *out++ = static_cast<unsigned char>((row[x] >> 8) & 0xFF);
                    *out++ = static_cast<unsigned char>((row[x] >> 16) & 0xFF);
                    *out++ = 0xFF;
                }
            }
        });
        return LCDSIM_OK;
    });
}

// The way to learn the code after a call that returns a pointer, such as lcdsim_panel_new. Like
// the message, it belongs to the calling thread.
int lcdsim_last_error_code(void) { return liblcdsim::t_lastCode; }

const char* lcdsim_version(void) { return LCDSIM_LIBRARY_VERSION; }

// Has the effect of LCDSIM_NO_SIGNAL_HANDLERS=1, but at the moment of the call instead of at the
// library's first file write.
void lcdsim_disable_signal_handlers(void) { fileio::TempRegistry::DisableSignalHandlers(); }

}  // extern "C"
