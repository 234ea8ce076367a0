// The panel half of the C API: every call is the panel's own operation on
// an LcdWnd, or the renderer's export, look and PNG code on it.
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_io/safe_file.h"
#include "lcd_util/cp949.h"
#include "lcd_wnd/panel_limits.h"
#include "lib/lcdsim_internal.h"
#include "formats/byte_layout.h"
#include "formats/export.h"
#include "formats/import.h"
#include "formats/panel_picture.h"
#include "lcd_wnd/unicode_text.h"
#include "formats/writers.h"

using namespace lcdsim;

static_assert(LCDSIM_MAX_WIDTH == kMaxMatrixWidth && LCDSIM_MAX_HEIGHT == kMaxMatrixHeight &&
                  LCDSIM_MIN_PITCH == kMinPitch && LCDSIM_MAX_PITCH == kMaxPitch,
              "the library's ranges are the dialog's");

namespace lcdsim::liblcdsim {

namespace {

thread_local std::string t_lastError;
thread_local int t_lastCode = LCDSIM_OK;

std::string Quoted(const char* text) { return text == nullptr ? "NULL" : "\"" + std::string(text) + "\""; }

// Nullopt when the geometry is one the dialog accepts.
std::optional<std::string> CheckGeometry(int width, int height, int pitch) {
    const auto range = [](const char* what, int value, int lo, int hi) -> std::optional<std::string> {
        if (value >= lo && value <= hi) return std::nullopt;
        return "expected a " + std::string(what) + " from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", got " + std::to_string(value);
    };
    if (auto e = range("width", width, 0, LCDSIM_MAX_WIDTH)) return e;
    if (auto e = range("height", height, 0, LCDSIM_MAX_HEIGHT)) return e;
    return range("pitch", pitch, LCDSIM_MIN_PITCH, LCDSIM_MAX_PITCH);
}

int NullPanel(const char* function) { return Fail(LCDSIM_EINVAL, std::string(function) + ": the panel is NULL"); }

// A C caller may pass any int as a layout, which the C++ enum type may not
// hold: the entry points read the parameter's bytes as the int they are,
// and everything below works on that int.
int RawLayout(const lcdsim_layout* layout) {
    int raw = 0;
    static_assert(sizeof raw == sizeof *layout);
    std::memcpy(&raw, layout, sizeof raw);
    return raw;
}

bool KnownLayout(int layout) {
    return layout == LCDSIM_LAYOUT_PAGES || layout == LCDSIM_LAYOUT_KS0108 || layout == LCDSIM_LAYOUT_ROWS;
}

std::size_t FrameSize(const LcdWnd& lcd, int layout) {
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
    if (p == nullptr) return NullPanel(function);
    if (!KnownLayout(layout))
        return Fail(LCDSIM_EFORMAT, std::string(function) + ": unknown layout " + std::to_string(layout) +
                                        "; expected LCDSIM_LAYOUT_PAGES, _KS0108 or _ROWS");
    // The frame of an empty matrix has no bytes, and then no buffer is needed.
    if (buf == nullptr && size != 0) return Fail(LCDSIM_EINVAL, std::string(function) + ": the buffer is NULL");
    const std::size_t need = FrameSize(p->lcd, layout);
    if (size != need)
        return Fail(LCDSIM_ESIZE, std::string(function) + ": expected a buffer of " + std::to_string(need) +
                                      " bytes for " + std::to_string(p->lcd.Cols()) + " by " +
                                      std::to_string(p->lcd.Rows()) + " cells, got " + std::to_string(size));
    return LCDSIM_OK;
}

std::vector<std::uint8_t> FrameBytes(const formats::CellMatrix& m, int layout) {
    switch (layout) {
    case LCDSIM_LAYOUT_PAGES: return formats::ToPages(m);
    case LCDSIM_LAYOUT_KS0108: {
        std::vector<std::uint8_t> all;
        for (const auto& half : formats::ToKs0108Halves(m)) all.insert(all.end(), half.begin(), half.end());
        return all;
    }
    case LCDSIM_LAYOUT_ROWS: return formats::ToRows(m);
    }
    return {};
}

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

int Fail(int code, std::string message) {
    t_lastError = std::move(message);
    t_lastCode = code;
    return code;
}

int ReadOptions(const char* function, const lcdsim_save_options* opt, const LcdWnd& lcd, PictureOptions& out) {
    const std::string f(function);
    out.look = formats::WindowLook(lcd);
    out.scale = 1;
    out.name = std::string(formats::kDefaultExportName);
    if (opt == nullptr) return LCDSIM_OK;
    // The first version's members are all a caller may leave out of `size`
    // only by being older than this header; anything smaller is not a
    // lcdsim_save_options at all.
    constexpr std::size_t kFirstSize = offsetof(lcdsim_save_options, name) + sizeof(const char*);
    if (opt->size < kFirstSize)
        return Fail(LCDSIM_EINVAL, f + ": options.size is " + std::to_string(opt->size) +
                                       "; start from LCDSIM_SAVE_OPTIONS_INIT");
    if (opt->look != nullptr) {
        const auto look = formats::FindLook(opt->look, lcd);
        if (!look)
            return Fail(LCDSIM_EFORMAT,
                        f + ": unknown look " + Quoted(opt->look) + "; expected one of " + formats::LookNames());
        out.look = *look;
    }
    if (opt->scale != 0) {
        if (opt->scale < 1 || opt->scale > formats::kMaxScale)
            return Fail(LCDSIM_EINVAL, f + ": expected a scale from 1 to " + std::to_string(formats::kMaxScale) +
                                           ", got " + std::to_string(opt->scale));
        out.scale = opt->scale;
    }
    if (opt->name != nullptr) {
        if (auto error = formats::CheckExportName(opt->name))
            return Fail(LCDSIM_EINVAL, f + ": the name " + Quoted(opt->name) + ": " + *error);
        out.name = opt->name;
    }
    return LCDSIM_OK;
}

int PanelPng(const char* function, LcdWnd& lcd, const PictureOptions& options, std::string& png) {
    if (auto error = formats::CheckScale(options.scale, formats::PictureWidth(lcd), formats::PictureHeight(lcd)))
        return Fail(LCDSIM_EINVAL, std::string(function) + ": " + *error);
    std::string error;
    bool ok = true;
    formats::PaintLook(lcd, options.look, options.scale,
                      [&](const plat::PixelBuffer& pixels) { ok = formats::EncodePng(pixels, png, error); });
    if (!ok) return Fail(LCDSIM_ENOMEM, std::string(function) + ": " + error);
    return LCDSIM_OK;
}

int WriteFile(const char* function, const std::string& path, const std::string& bytes) {
    if (auto error = fileio::WriteFile(path, bytes))
        return Fail(LCDSIM_EIO, std::string(function) + ": " + *error);
    return LCDSIM_OK;
}

}  // namespace lcdsim::liblcdsim

using liblcdsim::Fail;
using liblcdsim::Guard;

extern "C" {

lcdsim_panel* lcdsim_panel_new(int width, int height, int pitch) {
    lcdsim_panel* made = nullptr;
    Guard("lcdsim_panel_new", [&] {
        if (auto error = liblcdsim::CheckGeometry(width, height, pitch))
            return Fail(LCDSIM_ERANGE, "lcdsim_panel_new: " + *error);
        auto* p = new lcdsim_panel;
        p->lcd.SetMatrix(height, width, pitch);
        if (p->lcd.Rows() != height || p->lcd.Cols() != width) {
            delete p;
            return Fail(LCDSIM_ENOMEM, "lcdsim_panel_new: out of memory");
        }
        made = p;
        return LCDSIM_OK;
    });
    return made;
}

void lcdsim_panel_free(lcdsim_panel* p) { delete p; }

int lcdsim_resize(lcdsim_panel* p, int width, int height, int pitch) {
    return Guard("lcdsim_resize", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_resize");
        if (auto error = liblcdsim::CheckGeometry(width, height, pitch))
            return Fail(LCDSIM_ERANGE, "lcdsim_resize: " + *error);
        // Make sure the new matrix can be had before the old one goes.
        Cell** probe = AllocCells(height, width);
        if (probe == nullptr) return Fail(LCDSIM_ENOMEM, "lcdsim_resize: out of memory");
        FreeCells(probe, height);
        p->lcd.SetMatrix(height, width, pitch);
        if (p->lcd.Rows() != height || p->lcd.Cols() != width)
            return Fail(LCDSIM_ENOMEM, "lcdsim_resize: out of memory; the panel is now empty");
        return LCDSIM_OK;
    });
}

int lcdsim_width(const lcdsim_panel* p) { return p != nullptr ? p->lcd.Cols() : 0; }
int lcdsim_height(const lcdsim_panel* p) { return p != nullptr ? p->lcd.Rows() : 0; }
int lcdsim_pitch(const lcdsim_panel* p) { return p != nullptr ? p->lcd.DotSize() : 0; }

void lcdsim_set_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->lcd.SetDot(x, y);
}
void lcdsim_clear_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->lcd.ClearDot(x, y);
}
void lcdsim_toggle_dot(lcdsim_panel* p, int x, int y) {
    if (p != nullptr) p->lcd.ToggleDot(x, y);
}
int lcdsim_get_dot(const lcdsim_panel* p, int x, int y) { return p != nullptr && p->lcd.CellAt(x, y) != 0 ? 1 : 0; }
void lcdsim_clear(lcdsim_panel* p) {
    if (p != nullptr) p->lcd.ClearAll();
}
void lcdsim_line(lcdsim_panel* p, int x1, int y1, int x2, int y2) {
    if (p != nullptr) p->lcd.DrawLine(x1, y1, x2, y2);
}
void lcdsim_circle(lcdsim_panel* p, int cx, int cy, int r) {
    if (p != nullptr) p->lcd.DrawCircle(cx, cy, r);
}

int lcdsim_text(lcdsim_panel* p, int x, int y, const char* cp949) {
    return Guard("lcdsim_text", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_text");
        if (cp949 == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_text: the text is NULL");
        p->lcd.DrawString(x, y, cp949);
        return LCDSIM_OK;
    });
}

int lcdsim_text_utf8(lcdsim_panel* p, int x, int y, const char* utf8, unsigned flags) {
    return Guard("lcdsim_text_utf8", [&] {
        if (p == nullptr) return liblcdsim::NullPanel("lcdsim_text_utf8");
        if (utf8 == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_text_utf8: the text is NULL");
        if ((flags & ~LCDSIM_UNICODE) != 0)
            return Fail(LCDSIM_EINVAL, "lcdsim_text_utf8: unknown flags " + std::to_string(flags & ~LCDSIM_UNICODE) +
                                           "; expected 0 or LCDSIM_UNICODE");
        const std::string_view text(utf8);
        if (const auto bad = FindMalformedUtf8(text))
            return Fail(LCDSIM_EENCODING,
                        "lcdsim_text_utf8: malformed UTF-8 at byte " + std::to_string(*bad) + "; nothing drawn");
        if ((flags & LCDSIM_UNICODE) != 0)
            DrawUnicodeString(p->lcd, x, y, text);
        else
            p->lcd.DrawString(x, y, Utf8ToCp949(text).c_str());
        return LCDSIM_OK;
    });
}

size_t lcdsim_frame_size(const lcdsim_panel* p, lcdsim_layout layout) {
    return p != nullptr ? liblcdsim::FrameSize(p->lcd, liblcdsim::RawLayout(&layout)) : 0;
}

int lcdsim_export_frame(const lcdsim_panel* p, lcdsim_layout layout, unsigned char* buf, size_t size) {
    return Guard("lcdsim_export_frame", [&] {
        const int raw = liblcdsim::RawLayout(&layout);
        if (int e = liblcdsim::CheckFrame("lcdsim_export_frame", p, raw, buf, size); e != LCDSIM_OK) return e;
        const std::vector<std::uint8_t> bytes = liblcdsim::FrameBytes(formats::CellMatrix::Of(p->lcd), raw);
        if (!bytes.empty()) std::memcpy(buf, bytes.data(), bytes.size());
        return LCDSIM_OK;
    });
}

int lcdsim_import_frame(lcdsim_panel* p, lcdsim_layout layout, const unsigned char* buf, size_t size) {
    return Guard("lcdsim_import_frame", [&] {
        const int raw = liblcdsim::RawLayout(&layout);
        if (int e = liblcdsim::CheckFrame("lcdsim_import_frame", p, raw, buf, size); e != LCDSIM_OK) return e;
        const std::string_view bytes(reinterpret_cast<const char*>(buf), size);
        const auto m = liblcdsim::ReadFrame(bytes, raw, p->lcd.Cols(), p->lcd.Rows());
        if (!m) return Fail(LCDSIM_ESIZE, "lcdsim_import_frame: the frame does not fit the panel");
        for (std::int32_t y = 0; y < m->rows; ++y)
            for (std::int32_t x = 0; x < m->cols; ++x)
                if (m->At(x, y) != 0)
                    p->lcd.SetDot(x, y);
                else
                    p->lcd.ClearDot(x, y);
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
        const auto exportFormat = formats::ParseExportFormat(name);
        if (!exportFormat && name != "png" && name != "cells")
            return Fail(LCDSIM_EFORMAT, "lcdsim_save: unknown format " + liblcdsim::Quoted(format) + "; expected png, cells, " +
                                            formats::ExportFormatList());
        liblcdsim::PictureOptions options;
        if (int e = liblcdsim::ReadOptions(kFunction, opt, p->lcd, options); e != LCDSIM_OK) return e;
        // Painting borrows the panel for a moment (a headless window, the
        // look's colours) and gives it back as it was.
        auto& lcd = const_cast<LcdWnd&>(p->lcd);
        std::string bytes;
        if (exportFormat)
            bytes = formats::Export(*exportFormat, formats::CellMatrix::Of(lcd), options.name);
        else if (name == "cells")
            bytes = formats::FormatCells(lcd);
        else if (int e = liblcdsim::PanelPng(kFunction, lcd, options, bytes); e != LCDSIM_OK)
            return e;
        return liblcdsim::WriteFile(kFunction, path, bytes);
    });
}

const char* lcdsim_last_error(void) { return liblcdsim::t_lastError.c_str(); }

int lcdsim_last_error_code(void) { return liblcdsim::t_lastCode; }

const char* lcdsim_version(void) { return LCDSIM_LIBRARY_VERSION; }

}  // extern "C"
