// The text path over arbitrary bytes: DrawString as the dialog walks CP949,
// and the --unicode walk over the same bytes taken as UTF-8. Neither may
// touch a cell outside its 16-row line, left of its start or beyond the
// width its explanation adds up to; on text that KS X 1001 covers, the two
// paths must draw the same cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lcd_util/cp949.h"
#include "render/explain.h"
#include "fuzz/fuzz_check.h"
#include "lcd_wnd/lcd_wnd.h"
#include "cells/unicode_text.h"
#include "tests/support/render_readers.h"

using namespace lcdsim;

namespace {

using namespace render;
using namespace formats;
using testsupport::ExplainCp949, testsupport::ExplainUnicode;

constexpr std::int32_t kCols = 64;
constexpr std::int32_t kRows = 48;

// A panel lit in a checkerboard, so that both lighting and darkening a cell
// that should be left alone shows.
void Prepare(LcdWnd& lcd) {
    lcd.SetMatrix(kRows, kCols, 1);
    for (std::int32_t y = 0; y < kRows; ++y)
        for (std::int32_t x = 0; x < kCols; ++x)
            if ((x + y) % 2 == 0) lcd.SetDot(x, y);
}

std::int64_t Advance(const std::vector<CharReport>& reports) {
    std::int64_t width = 0;
    for (const CharReport& r : reports) {
        if (r.kind == CharKind::Ascii) width += 8;
        else if (r.kind != CharKind::Incomplete) width += 16;
    }
    return width;
}

// Every cell outside the columns [x, x + width) of rows [y, y + 16) keeps
// its checkerboard value.
void CheckConfined(const LcdWnd& lcd, std::int32_t x, std::int32_t y, std::int64_t width) {
    for (std::int32_t cy = 0; cy < kRows; ++cy)
        for (std::int32_t cx = 0; cx < kCols; ++cx) {
            const bool inside = cy >= y && cy < y + 16 && cx >= x && cx < x + width;
            if (!inside) FUZZ_CHECK(lcd.CellAt(cx, cy) == ((cx + cy) % 2 == 0 ? 1 : 0));
        }
}

bool SameCells(const LcdWnd& a, const LcdWnd& b) {
    for (std::int32_t y = 0; y < kRows; ++y)
        for (std::int32_t x = 0; x < kCols; ++x)
            if (a.CellAt(x, y) != b.CellAt(x, y)) return false;
    return true;
}

// Text whose every character the dialog draws the way --unicode does:
// well-formed, and no Hangul beyond KS X 1001.
bool WithinKsX1001(std::string_view utf8, const std::vector<CharReport>& reports) {
    if (FindMalformedUtf8(utf8)) return false;
    for (const CharReport& r : reports)
        if (r.kind == CharKind::Hangul && !r.InKsHangul()) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int32_t x = static_cast<std::int32_t>(data[0] % 72) - 24;
    const std::int32_t y = static_cast<std::int32_t>(data[1] % 72) - 24;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::vector<CharReport> cp949 = ExplainCp949(bytes);
    for (const CharReport& r : cp949) FUZZ_CHECK(!FormatReport(r).empty());
    LcdWnd dialog;
    Prepare(dialog);
    dialog.DrawString(x, y, bytes.c_str());
    CheckConfined(dialog, x, y, Advance(cp949));

    const std::vector<CharReport> unicode = ExplainUnicode(bytes);
    for (const CharReport& r : unicode) FUZZ_CHECK(!FormatReport(r).empty());
    LcdWnd composed;
    Prepare(composed);
    DrawUnicodeString(composed, x, y, bytes);
    CheckConfined(composed, x, y, Advance(unicode));

    if (WithinKsX1001(bytes, unicode)) {
        LcdWnd converted;
        Prepare(converted);
        converted.DrawString(x, y, Utf8ToCp949(bytes).c_str());
        FUZZ_CHECK(SameCells(converted, composed));
    }
    return 0;
}
