// Text units: characters drawn through DrawString on the construction
// matrix (256 by 128 cells), over text that changes what the cells hold.
#include <array>
#include <string>

#include "bench/units.h"
#include "lcd_util/cp949.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

namespace {

// Two lines of each kind, each exactly 256 columns wide. Repetition i draws
// line (i / 8) % 2 on text row i % 8, so after the first eight every line
// replaces the other one: most cells of every glyph box change.
const std::array<std::string, 2> kHangulLines = {
    // Mostly without finals, then mostly with them.
    Utf8ToCp949("가나다까마귀둥지위를날아간새꽃쾅"),
    Utf8ToCp949("닭볶음탕힝글의고구각밟읊삶흙왜숲"),
};
// A pangram with digits, over two lines of 32 characters.
const std::array<std::string, 2> kAsciiLines = {
    std::string("The quick brown fox jumps over t"),
    std::string("he lazy dog 0123456789 876543210"),
};

struct TextPanel {
    explicit TextPanel(bool window) {
        if (window)
            backend.CreateTopLevel(lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1,
                                         kDefaultRows * kDefaultDotSize + 1});
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
    long rep = 0;
};

std::function<std::function<void()>()> TextWork(const std::array<std::string, 2>& lines, bool window) {
    return [&lines, window] {
        auto panel = std::make_shared<TextPanel>(window);
        return [panel, &lines] {
            const long i = panel->rep++;
            panel->lcd.DrawString(0, static_cast<std::int32_t>(i % 8) * 16, lines[static_cast<std::size_t>(i / 8 % 2)].c_str());
            // The area gathered for this string is taken away as a paint would
            // take it, without painting, so the next string starts afresh.
            if (panel->lcd.HasNativeWindow()) plat::PaintContext validate(&panel->lcd);
        };
    };
}

}  // namespace

LCDSIM_UNIT({"text_hangul", "Hangul syllable through DrawString, no window", 16, TextWork(kHangulLines, false)});
LCDSIM_UNIT({"text_ascii", "ASCII character through DrawString, no window", 32, TextWork(kAsciiLines, false)});
LCDSIM_UNIT({"text_hangul_window", "Hangul syllable through DrawString, with a window", 16,
             TextWork(kHangulLines, true)});
LCDSIM_UNIT({"text_ascii_window", "ASCII character through DrawString, with a window", 32,
             TextWork(kAsciiLines, true)});
