// Text units: characters drawn through DrawString on the construction
// matrix (256 by 128 cells), over text that changes what the cells hold.
#include <array>
#include <memory>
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

// With a window, the panel window over its cells; without, the cell model
// alone, as the renderer and liblcdsim draw on it.
struct TextPanel {
    explicit TextPanel(bool window) : lcd(window ? std::make_unique<LcdWnd>() : nullptr) {
        if (lcd)
            backend.CreateTopLevel(*lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1, kDefaultRows * kDefaultDotSize + 1});
    }
    plat::HeadlessBackend backend;
    std::unique_ptr<LcdWnd> lcd;
    CellModel own;
    long rep = 0;
};

std::function<std::function<void()>()> TextWork(const std::array<std::string, 2>& lines, bool window) {
    return [&lines, window]() -> std::function<void()> {
        auto panel = std::make_shared<TextPanel>(window);
        const auto line = [&lines](long i) { return lines[static_cast<std::size_t>(i / 8 % 2)].c_str(); };
        if (!window)
            return [panel, line] {
                const long i = panel->rep++;
                panel->own.DrawString(0, static_cast<std::int32_t>(i % 8) * 16, line(i));
            };
        return [panel, line] {
            const long i = panel->rep++;
            panel->lcd->DrawString(0, static_cast<std::int32_t>(i % 8) * 16, line(i));
            // The area gathered for this string is taken away as a paint would
            // take it, without painting, so the next string starts afresh.
            plat::PaintContext validate(panel->lcd.get());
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

// The same lines given as UTF-8, as lcdsim_text_utf8 (flags 0) takes them:
// converted and checked in one pass, then drawn by DrawString.
namespace {

const std::array<std::string, 2> kHangulUtf8 = {std::string("가나다까마귀둥지위를날아간새꽃쾅"),
                                                std::string("닭볶음탕힝글의고구각밟읊삶흙왜숲")};

std::function<std::function<void()>()> Utf8Work(const std::array<std::string, 2>& lines) {
    return [&lines] {
        auto panel = std::make_shared<TextPanel>(false);
        // The syllable table is built on first use, once a process: counted
        // with the set-up, not with every syllable.
        std::size_t ignored = 0;
        Utf8ToCp949Strict(lines[0], &ignored);
        return [panel, &lines] {
            const long i = panel->rep++;
            std::size_t bad = 0;
            const auto cp949 = Utf8ToCp949Strict(lines[static_cast<std::size_t>(i / 8 % 2)], &bad);
            if (cp949) panel->own.DrawString(0, static_cast<std::int32_t>(i % 8) * 16, cp949->c_str());
        };
    };
}

}  // namespace

LCDSIM_UNIT({"text_utf8_hangul", "Hangul syllable from UTF-8 as lcdsim_text_utf8 draws it", 16, Utf8Work(kHangulUtf8)});
LCDSIM_UNIT({"text_utf8_ascii", "ASCII character from UTF-8 as lcdsim_text_utf8 draws it", 32, Utf8Work(kAsciiLines)});
