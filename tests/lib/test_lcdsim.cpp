// liblcdsim against the panel's and the renderer's own calls, and every
// way of calling it wrongly.
#include <gtest/gtest.h>
#include <lcdsim/lcdsim.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <algorithm>
#include <memory>
#include <vector>

#include "lcd_util/cp949.h"
#include "lcd_wnd/lcd_wnd.h"
#include "formats/export.h"
#include "formats/looks.h"
#include "cells/unicode_text.h"
#include "formats/writers.h"
#include "tests/support/png_pixels.h"

namespace {

namespace fs = std::filesystem;

// Lets a unique_ptr give the panel back through the library's own free function, so a test that an
// ASSERT ends early still releases it.
struct PanelDeleter {
    void operator()(lcdsim_panel* p) const { lcdsim_panel_free(p); }
};
using Panel = std::unique_ptr<lcdsim_panel, PanelDeleter>;

// A refused size gives an empty Panel rather than an exception, so tests of bad sizes compare the
// result with nullptr.
Panel NewPanel(int w, int h, int pitch) { return Panel(lcdsim_panel_new(w, h, pitch)); }

// The cells of a library panel and of an LcdWnd, row after row.
std::vector<int> CellsOf(const lcdsim_panel* p) {
    // Cell (x, y) ends up at index y * width + x; on a panel 70 wide, (3, 2) is element 143. The
    // LcdWnd overload below uses the same order, so the two vectors can be compared directly.
    std::vector<int> cells;
    for (int y = 0; y < lcdsim_height(p); ++y)
        for (int x = 0; x < lcdsim_width(p); ++x) cells.push_back(lcdsim_get_dot(p, x, y));
    return cells;
}
std::vector<int> CellsOf(const LcdWnd& lcd) {
    std::vector<int> cells;
    for (int y = 0; y < lcd.Rows(); ++y)
        for (int x = 0; x < lcd.Cols(); ++x) cells.push_back(lcd.CellAt(x, y));
    return cells;
}

// The panel itself, for doing the same by its own calls.
struct Twin : LcdWnd {
    // SetMatrix takes rows before columns, the reverse of lcdsim_panel_new, hence h before w.
    // Swapped, a 70 by 20 twin would come out 20 wide and 70 high.
    Twin(int w, int h, int pitch) { SetMatrix(h, w, pitch); }
};

// Binary mode keeps every byte as it is on disk, which PNG comparisons need. A file that cannot be
// opened reads as an empty string, so callers check the result of the call that wrote it as well.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A directory of its own for one test, named after the test and the process so that parallel runs
// do not share it. It is deleted with all its contents when the object goes out of scope, also
// after a failed ASSERT.
class ScratchDir {
public:
    ScratchDir() {
        // Google Test returns null here when no test is running, so a ScratchDir has to be created
        // inside a test body, not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = fs::temp_directory_path() / ("lcdsim_lib_" + std::string(info->name()) + "_" +
                                              std::to_string(::getpid()));
        // Process numbers are reused, so a directory left by an aborted run may have this name.
        // Emptying it first keeps the exact lists that tests expect from Names().
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_path)) names.push_back(e.path().filename().string());
        // directory_iterator gives entries in no particular order; sorting lets callers compare
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path m_path;
};

// A layout of no name. C callers may pass any int (test_c_api.c does);
// C++ may only hold the values the enum's bits allow.
constexpr lcdsim_layout kUnknownLayout = static_cast<lcdsim_layout>(3);

// A drawing that every failed call must leave as it is.
void DrawSomething(lcdsim_panel* p) {
    // The circle covers columns 12 to 28 and rows 2 to 18, and the text starts at column 30, so
    // neither disturbs the other. On smaller panels the parts outside are cut off, which the tests
    // with 8, 20 or 40 columns or rows rely on.
    lcdsim_circle(p, 20, 10, 8);
    lcdsim_text_utf8(p, 30, 0, "A가", 0);
}

TEST(LcdsimPanel, NewRejectsWhatTheDialogRejects) {
    struct Case {
        int w, h, pitch;
        bool ok;
    };
    // Both ends of each range are tried: width 0 to 1280, height 0 to 1024 and pitch 1 to 10 are
    // accepted, and 1281, 1025, 0 and 11 are the first values outside. An empty 0 by 0 panel is a
    // valid one.
    const Case cases[] = {
        {0, 0, 1, true},       {1280, 1024, 10, true}, {128, 64, 1, true},  {-1, 64, 1, false},
        {1281, 64, 1, false},  {128, -1, 1, false},    {128, 1025, 1, false}, {128, 64, 0, false},
        {128, 64, 11, false},  {128, 64, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " pitch " + std::to_string(c.pitch));
        Panel p = NewPanel(c.w, c.h, c.pitch);
        EXPECT_EQ(p != nullptr, c.ok);
        if (c.ok) {
            EXPECT_EQ(lcdsim_width(p.get()), c.w);
            EXPECT_EQ(lcdsim_height(p.get()), c.h);
            EXPECT_EQ(lcdsim_pitch(p.get()), c.pitch);
        } else {
            // rfind with start position 0 can only match at the very beginning, so this is a
            // starts-with test. The other checks of message prefixes in these tests work the same
            // way.
            EXPECT_EQ(std::string(lcdsim_last_error()).rfind("lcdsim_panel_new: expected a ", 0), 0u)
                << lcdsim_last_error();
            EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_ERANGE);
        }
    }
}

TEST(LcdsimPanel, NullPanelIsHarmlessEverywhere) {
    // These calls return nothing, so getting past them is the whole check. The readers that follow
    // must answer zero for a null panel.
    lcdsim_set_dot(nullptr, 0, 0);
    lcdsim_clear_dot(nullptr, 0, 0);
    lcdsim_toggle_dot(nullptr, 0, 0);
    lcdsim_clear(nullptr);
    lcdsim_line(nullptr, 0, 0, 5, 5);
    lcdsim_circle(nullptr, 5, 5, 3);
    lcdsim_panel_free(nullptr);
    EXPECT_EQ(lcdsim_get_dot(nullptr, 0, 0), 0);
    EXPECT_EQ(lcdsim_width(nullptr), 0);
    EXPECT_EQ(lcdsim_height(nullptr), 0);
    EXPECT_EQ(lcdsim_pitch(nullptr), 0);
    EXPECT_EQ(lcdsim_frame_size(nullptr, LCDSIM_LAYOUT_PAGES), 0u);
}

// Every int-returning call made wrongly: the code, a message naming the
// function, and the panel as it was.
TEST(LcdsimPanel, BadArgumentsFailAndChangeNothing) {
    ScratchDir dir;
    std::ofstream(dir / "kept") << "old";
    Panel p = NewPanel(70, 20, 2);
    const std::size_t pages = lcdsim_frame_size(p.get(), LCDSIM_LAYOUT_PAGES);
    // One byte more than a frame, so the "long" cases still point at real memory. The 0xFF filling
    // would light cells if a refused import copied any of it, and the cell comparison would then
    // fail. For 70 by 20, pages is 70 columns * 3 pages of 8 rows = 210 bytes.
    std::vector<unsigned char> buf(pages + 1, 0xFF);
    // Starting from the initialiser fills in the size member, so each option set built here is
    // wrong in one respect only. The strings are kept as pointers, which is enough for the
    // literals passed in.
    const auto opts = [](const char* look, int scale, const char* name) {
        lcdsim_save_options o = LCDSIM_SAVE_OPTIONS_INIT;
        o.look = look;
        o.scale = scale;
        o.name = name;
        return o;
    };
    const lcdsim_save_options badLook = opts("lcd-green", 1, nullptr);
    const lcdsim_save_options bigScale = opts(nullptr, 17, nullptr);
    const lcdsim_save_options negScale = opts(nullptr, -1, nullptr);
    const lcdsim_save_options keyword = opts(nullptr, 1, "int");
    const lcdsim_save_options digit = opts(nullptr, 1, "1lcd");
    lcdsim_save_options noSize = opts(nullptr, 1, nullptr);
    noSize.size = 0;
    // The lambdas below capture these strings by reference and pass on their c_str(), so they have
    // to live until the table has been run. The second lies in a directory that does not exist,
    // and the third ends in a separator and names the scratch directory itself.
    const std::string kept = (dir / "kept").string();
    const std::string missing = (dir / "no" / "such.png").string();
    const std::string directory = (dir / "").string();

    // One wrong call with the code it must return and the function name its message must start
    // with. Cases about a null panel ignore the argument they are given, but the good panel is
    // still checked afterwards.
    struct Case {
        const char* what;
        std::function<int(lcdsim_panel*)> call;
        int code;
        const char* function;
    };
    // Several texts are good at first and bad later, such as "AB" before a cut-off sequence: the
    // whole string has to be checked before the first glyph is drawn, or A and B would stay on the
    // panel. The 500 letters reach column 4000 on a panel 70 wide, so text that cannot be seen is
    // checked too. A frame in rows takes 9 bytes * 20 rows = 180, so the 210 bytes of pages are
    // the wrong size for it.
    const Case cases[] = {
        {"resize NULL", [](lcdsim_panel*) { return lcdsim_resize(nullptr, 1, 1, 1); }, LCDSIM_EINVAL, "lcdsim_resize"},
        {"resize too wide", [](lcdsim_panel* q) { return lcdsim_resize(q, 1281, 1, 1); }, LCDSIM_ERANGE, "lcdsim_resize"},
        {"resize too tall", [](lcdsim_panel* q) { return lcdsim_resize(q, 1, 1025, 1); }, LCDSIM_ERANGE, "lcdsim_resize"},
        {"resize pitch 0", [](lcdsim_panel* q) { return lcdsim_resize(q, 10, 10, 0); }, LCDSIM_ERANGE, "lcdsim_resize"},
        {"resize pitch 11", [](lcdsim_panel* q) { return lcdsim_resize(q, 10, 10, 11); }, LCDSIM_ERANGE, "lcdsim_resize"},
        {"text NULL panel", [](lcdsim_panel*) { return lcdsim_text(nullptr, 0, 0, "A"); }, LCDSIM_EINVAL, "lcdsim_text"},
        {"text NULL", [](lcdsim_panel* q) { return lcdsim_text(q, 0, 0, nullptr); }, LCDSIM_EINVAL, "lcdsim_text"},
        {"utf8 NULL panel", [](lcdsim_panel*) { return lcdsim_text_utf8(nullptr, 0, 0, "A", 0); }, LCDSIM_EINVAL, "lcdsim_text_utf8"},
        {"utf8 NULL", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, nullptr, 0); }, LCDSIM_EINVAL, "lcdsim_text_utf8"},
        {"utf8 unknown flag", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "A", 2); }, LCDSIM_EINVAL, "lcdsim_text_utf8"},
        {"utf8 truncated", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "AB\xEA\xB0", 0); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"utf8 stray continuation", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "AB\x80", LCDSIM_UNICODE); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"utf8 overlong", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "\xC0\x80", 0); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"utf8 surrogate", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "\xED\xA0\x80", LCDSIM_UNICODE); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"utf8 past U+10FFFF", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, "\xF4\x90\x80\x80", 0); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"utf8 bad far past the edge", [](lcdsim_panel* q) { return lcdsim_text_utf8(q, 0, 0, (std::string(500, 'A') + "\xFF").c_str(), 0); }, LCDSIM_EENCODING, "lcdsim_text_utf8"},
        {"export NULL panel", [&](lcdsim_panel*) { return lcdsim_export_frame(nullptr, LCDSIM_LAYOUT_PAGES, buf.data(), pages); }, LCDSIM_EINVAL, "lcdsim_export_frame"},
        {"export layout 3", [&](lcdsim_panel* q) { return lcdsim_export_frame(q, kUnknownLayout, buf.data(), pages); }, LCDSIM_EFORMAT, "lcdsim_export_frame"},
        {"export NULL buffer", [&](lcdsim_panel* q) { return lcdsim_export_frame(q, LCDSIM_LAYOUT_PAGES, nullptr, pages); }, LCDSIM_EINVAL, "lcdsim_export_frame"},
        {"export short", [&](lcdsim_panel* q) { return lcdsim_export_frame(q, LCDSIM_LAYOUT_PAGES, buf.data(), pages - 1); }, LCDSIM_ESIZE, "lcdsim_export_frame"},
        {"export long", [&](lcdsim_panel* q) { return lcdsim_export_frame(q, LCDSIM_LAYOUT_PAGES, buf.data(), pages + 1); }, LCDSIM_ESIZE, "lcdsim_export_frame"},
        {"export rows size of pages", [&](lcdsim_panel* q) { return lcdsim_export_frame(q, LCDSIM_LAYOUT_ROWS, buf.data(), pages); }, LCDSIM_ESIZE, "lcdsim_export_frame"},
        {"import NULL panel", [&](lcdsim_panel*) { return lcdsim_import_frame(nullptr, LCDSIM_LAYOUT_PAGES, buf.data(), pages); }, LCDSIM_EINVAL, "lcdsim_import_frame"},
        {"import layout 3", [&](lcdsim_panel* q) { return lcdsim_import_frame(q, kUnknownLayout, buf.data(), pages); }, LCDSIM_EFORMAT, "lcdsim_import_frame"},
        {"import NULL buffer", [&](lcdsim_panel* q) { return lcdsim_import_frame(q, LCDSIM_LAYOUT_PAGES, nullptr, pages); }, LCDSIM_EINVAL, "lcdsim_import_frame"},
        {"import short", [&](lcdsim_panel* q) { return lcdsim_import_frame(q, LCDSIM_LAYOUT_PAGES, buf.data(), pages - 1); }, LCDSIM_ESIZE, "lcdsim_import_frame"},
        {"import long", [&](lcdsim_panel* q) { return lcdsim_import_frame(q, LCDSIM_LAYOUT_PAGES, buf.data(), pages + 1); }, LCDSIM_ESIZE, "lcdsim_import_frame"},
        {"import empty", [&](lcdsim_panel* q) { return lcdsim_import_frame(q, LCDSIM_LAYOUT_ROWS, buf.data(), 0); }, LCDSIM_ESIZE, "lcdsim_import_frame"},
        {"save NULL panel", [&](lcdsim_panel*) { return lcdsim_save(nullptr, kept.c_str(), "png", nullptr); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save NULL path", [](lcdsim_panel* q) { return lcdsim_save(q, nullptr, "png", nullptr); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save empty path", [](lcdsim_panel* q) { return lcdsim_save(q, "", "png", nullptr); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save NULL format", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), nullptr, nullptr); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save unknown format", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "bmp", nullptr); }, LCDSIM_EFORMAT, "lcdsim_save"},
        {"save format case", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "PNG", nullptr); }, LCDSIM_EFORMAT, "lcdsim_save"},
        {"save unknown look", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "png", &badLook); }, LCDSIM_EFORMAT, "lcdsim_save"},
        {"save scale 17", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "png", &bigScale); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save scale -1", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "png", &negScale); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save keyword name", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "c", &keyword); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save digit name", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "xbm", &digit); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save options size 0", [&](lcdsim_panel* q) { return lcdsim_save(q, kept.c_str(), "png", &noSize); }, LCDSIM_EINVAL, "lcdsim_save"},
        {"save missing directory", [&](lcdsim_panel* q) { return lcdsim_save(q, missing.c_str(), "png", nullptr); }, LCDSIM_EIO, "lcdsim_save"},
        {"save onto a directory", [&](lcdsim_panel* q) { return lcdsim_save(q, directory.c_str(), "cells", nullptr); }, LCDSIM_EIO, "lcdsim_save"},
    };
    // The panel is drawn on once and shared by the whole table. A call that changed it would fail
    // at its own trace and at the ones after it, so the first failing trace names the culprit.
    DrawSomething(p.get());
    const std::vector<int> before = CellsOf(p.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(p.get()), c.code);
        EXPECT_EQ(lcdsim_last_error_code(), c.code);
        EXPECT_EQ(std::string(lcdsim_last_error()).rfind(std::string(c.function) + ": ", 0), 0u)
            << lcdsim_last_error();
        // Size and pitch are checked by themselves because the list of cells does not show the
        // pitch, nor a 70 by 20 panel that became 20 by 70 with equal contents.
        EXPECT_EQ(lcdsim_width(p.get()), 70);
        EXPECT_EQ(lcdsim_height(p.get()), 20);
        EXPECT_EQ(lcdsim_pitch(p.get()), 2);
        EXPECT_EQ(CellsOf(p.get()), before);
    }
    // Most failing saves aimed at this file. It must keep its old content, and its being alone
    // shows that no temporary file or half-made directory was left behind.
    EXPECT_EQ(ReadFile(dir / "kept"), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"kept"});
}

TEST(LcdsimPanel, DrawsWhatThePanelDraws) {
    // Each step is done once through the library and once on the twin, in the same order. The line
    // starts at column -5 and ends at 170 on a panel 160 wide, the circle reaches rows -6 and 54
    // on one of 48 rows, and the last dot is far outside, so clipping is compared as well.
    Panel p = NewPanel(160, 48, 1);
    Twin lcd(160, 48, 1);
    lcdsim_set_dot(p.get(), 1, 1);                lcd.SetDot(1, 1);
    lcdsim_toggle_dot(p.get(), 2, 1);             lcd.ToggleDot(2, 1);
    lcdsim_line(p.get(), -5, 40, 170, 3);          lcd.DrawLine(-5, 40, 170, 3);
    lcdsim_circle(p.get(), 80, 24, 30);            lcd.DrawCircle(80, 24, 30);
    lcdsim_clear_dot(p.get(), 80, 0);              lcd.ClearDot(80, 0);
    lcdsim_text(p.get(), 3, 30, "Hi \xC7\xD1\xB1\xDB");  lcd.DrawString(3, 30, "Hi \xC7\xD1\xB1\xDB");
    lcdsim_set_dot(p.get(), 1000, -3);             lcd.SetDot(1000, -3);
    EXPECT_EQ(CellsOf(p.get()), CellsOf(lcd));
    lcdsim_clear(p.get());
    lcd.ClearAll();
    EXPECT_EQ(CellsOf(p.get()), CellsOf(lcd));
}

// UTF-8 goes the dialog's way without the flag and the renderer's
// --unicode way with it; 똠 (U+B620) is outside KS X 1001.
TEST(LcdsimPanel, Utf8TextTakesTheChosenPath) {
    struct Case {
        const char* utf8;
        unsigned flags;
    };
    // Each string runs once without and once with the flag. They cover mixed ASCII and Hangul, a
    // syllable outside the smaller set, single jamo, and symbols that are not Hangul.
    const Case cases[] = {{"Hi 한글", 0}, {"Hi 한글", LCDSIM_UNICODE}, {"똠방각하", 0}, {"똠방각하", LCDSIM_UNICODE},
                          {"ㄱㅏ x", 0}, {"ㄱㅏ x", LCDSIM_UNICODE}, {"€→", 0}, {"€→", LCDSIM_UNICODE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.utf8) + (c.flags != 0 ? " unicode" : " cp949"));
        Panel p = NewPanel(100, 20, 1);
        Twin lcd(100, 20, 1);
        ASSERT_EQ(lcdsim_text_utf8(p.get(), 2, 1, c.utf8, c.flags), LCDSIM_OK);
        // The expected picture is built by the function the flag should select: DrawUnicodeString
        // takes the UTF-8 as it is, while DrawString needs it converted to CP949 first.
        if (c.flags != 0)
            DrawUnicodeString(lcd, 2, 1, c.utf8);
        else
            lcd.DrawString(2, 1, Utf8ToCp949(c.utf8).c_str());
        EXPECT_EQ(CellsOf(p.get()), CellsOf(lcd));
    }
    // The two paths differ exactly where KS X 1001 ends.
    Panel blank = NewPanel(16, 16, 1), composed = NewPanel(16, 16, 1), box = NewPanel(16, 16, 1);
    // Without the flag this syllable has to light the same cells as the CP949 pair A1 A1; with the
    // flag it gets a shape of its own. Both are compared with that pair drawn through lcdsim_text.
    lcdsim_text_utf8(blank.get(), 0, 0, "똠", 0);
    lcdsim_text_utf8(composed.get(), 0, 0, "똠", LCDSIM_UNICODE);
    lcdsim_text(box.get(), 0, 0, "\xA1\xA1");
    EXPECT_EQ(CellsOf(blank.get()), CellsOf(box.get()));
    EXPECT_NE(CellsOf(composed.get()), CellsOf(box.get()));
}

TEST(LcdsimPanel, ResizeDarkensEveryCell) {
    Panel p = NewPanel(20, 20, 3);
    DrawSomething(p.get());
    // Width and height stay 20 and only the pitch changes, so a resize that kept the cells when
    // the matrix size is unchanged would fail the check for 400 dark cells.
    ASSERT_EQ(lcdsim_resize(p.get(), 20, 20, 4), LCDSIM_OK);
    EXPECT_EQ(lcdsim_pitch(p.get()), 4);
    EXPECT_EQ(CellsOf(p.get()), std::vector<int>(400, 0));
    ASSERT_EQ(lcdsim_resize(p.get(), 0, 0, 1), LCDSIM_OK);
    EXPECT_EQ(lcdsim_frame_size(p.get(), LCDSIM_LAYOUT_PAGES), 0u);
}

// The layouts are --export's, sizes included; what goes out comes back.
TEST(LcdsimFrame, LayoutsAreTheExportersAndReadBack) {
    struct Case {
        int w, h;
        std::size_t pages, ks0108, rows;
    };
    // For 70 by 20, pages needs 70 * 3 = 210 bytes, since 20 rows round up to 3 pages. KS0108
    // rounds the columns up to whole blocks of 64 as well: 128 * 3 = 384. Rows rounds each row up
    // to 9 bytes: 9 * 20 = 180. The same rounding gives a single cell 1, 64 and 1 bytes.
    const Case cases[] = {{128, 64, 1024, 1024, 1024}, {70, 20, 210, 384, 180}, {1, 1, 1, 64, 1}, {0, 0, 0, 0, 0},
                          {1280, 1024, 163840, 163840, 163840}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Panel p = NewPanel(c.w, c.h, 1);
        EXPECT_EQ(lcdsim_frame_size(p.get(), LCDSIM_LAYOUT_PAGES), c.pages);
        EXPECT_EQ(lcdsim_frame_size(p.get(), LCDSIM_LAYOUT_KS0108), c.ks0108);
        EXPECT_EQ(lcdsim_frame_size(p.get(), LCDSIM_LAYOUT_ROWS), c.rows);
        EXPECT_EQ(lcdsim_frame_size(p.get(), kUnknownLayout), 0u);
        DrawSomething(p.get());
        // The line crosses the whole panel from the bottom left to the top right, so on large
        // panels there is something to export beyond the small drawing in the corner.
        lcdsim_line(p.get(), 0, c.h - 1, c.w, 0);
        // The matrix is filled through lcdsim_get_dot, not through a frame export, so the
        // exporter's bytes below are an independent expectation.
        const formats::CellMatrix cells = [&] {
            formats::CellMatrix m(c.w, c.h);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) m.Set(x, y, lcdsim_get_dot(p.get(), x, y) == 1);
            return m;
        }();
        const std::vector<int> drawn = CellsOf(p.get());
        for (const auto& [layout, format] : {std::pair{LCDSIM_LAYOUT_PAGES, formats::ExportFormat::Pages},
                                             std::pair{LCDSIM_LAYOUT_KS0108, formats::ExportFormat::Ks0108},
                                             std::pair{LCDSIM_LAYOUT_ROWS, formats::ExportFormat::Rows}}) {
            SCOPED_TRACE(std::string(formats::ExportFormatName(format)));
            // For the 0 by 0 panel this vector is empty and its data() may be null. Export and
            // import must still succeed then, although a null buffer with a size above zero is
            // refused elsewhere.
            std::vector<unsigned char> frame(lcdsim_frame_size(p.get(), layout));
            ASSERT_EQ(lcdsim_export_frame(p.get(), layout, frame.data(), frame.size()), LCDSIM_OK);
            EXPECT_EQ(std::string(frame.begin(), frame.end()), formats::Export(format, cells));
            lcdsim_clear(p.get());
            // This dot is dark in the larger drawings. An import that only lit cells and did not
            // darken any would leave it on and fail the comparison. After that comparison the
            // panel holds the drawing again, ready for the next layout.
            lcdsim_set_dot(p.get(), 0, 0);
            ASSERT_EQ(lcdsim_import_frame(p.get(), layout, frame.data(), frame.size()), LCDSIM_OK);
            EXPECT_EQ(CellsOf(p.get()), drawn);
        }
    }
}

// Padding bits are ignored when read: a frame of all ones lights every cell.
TEST(LcdsimFrame, ImportIgnoresPadding) {
    // This size leaves padding in each layout: 4 spare rows in the last page, 2 spare bits in each
    // row of 9 bytes, and for KS0108 also the columns from 70 to 127.
    Panel p = NewPanel(70, 20, 1);
    for (lcdsim_layout layout : {LCDSIM_LAYOUT_PAGES, LCDSIM_LAYOUT_KS0108, LCDSIM_LAYOUT_ROWS}) {
        // Without this the cells lit by the previous layout would still be on, and an import that
        // did nothing would pass.
        lcdsim_clear(p.get());
        std::vector<unsigned char> ones(lcdsim_frame_size(p.get(), layout), 0xFF);
        ASSERT_EQ(lcdsim_import_frame(p.get(), layout, ones.data(), ones.size()), LCDSIM_OK);
        EXPECT_EQ(CellsOf(p.get()), std::vector<int>(70 * 20, 1));
    }
}

// lcdsim_save gives the bytes of the renderer's own outputs.
TEST(LcdsimSave, EveryFormatIsTheRenderersOwn) {
    ScratchDir dir;
    Panel p = NewPanel(70, 20, 3);
    DrawSomething(p.get());
    Twin lcd(70, 20, 3);
    lcd.DrawCircle(20, 10, 8);
    lcd.DrawString(30, 0, Utf8ToCp949("A가").c_str());
    // If the two panels already differ, the file comparisons below would fail for a reason that
    // has nothing to do with saving, so the test stops here.
    ASSERT_EQ(CellsOf(p.get()), CellsOf(lcd));
    const formats::CellMatrix cells = formats::CellMatrix::Of(lcd);

    // The name is passed for each of these formats, and the same name goes to formats::Export on
    // the expected side, so both get equal input whether or not the format uses it.
    lcdsim_save_options named = LCDSIM_SAVE_OPTIONS_INIT;
    named.name = "menu_frame";
    for (const char* format : {"pages", "ks0108", "rows", "xbm", "pbm", "c"}) {
        SCOPED_TRACE(format);
        const fs::path path = dir / (std::string("out.") + format);
        ASSERT_EQ(lcdsim_save(p.get(), path.c_str(), format, &named), LCDSIM_OK) << lcdsim_last_error();
        EXPECT_EQ(ReadFile(path), formats::Export(*formats::ParseExportFormat(format), cells, "menu_frame"));
    }
    ASSERT_EQ(lcdsim_save(p.get(), (dir / "out.cells").c_str(), "cells", nullptr), LCDSIM_OK);
    EXPECT_EQ(ReadFile(dir / "out.cells"), formats::FormatCells(lcd));

    struct Look {
        const char* look;
        int scale;
    };
    // A null look and scale 0 ask for the defaults. The expected side spells these out as "window"
    // and 1, which pins down what the defaults are.
    for (const Look& l : {Look{nullptr, 0}, Look{"window", 1}, Look{"oled-yellow-blue", 2}, Look{"stn-blue", 3}}) {
        SCOPED_TRACE(std::string(l.look != nullptr ? l.look : "default") + " x" + std::to_string(l.scale));
        lcdsim_save_options o = LCDSIM_SAVE_OPTIONS_INIT;
        o.look = l.look;
        o.scale = l.scale;
        ASSERT_EQ(lcdsim_save(p.get(), (dir / "out.png").c_str(), "png", &o), LCDSIM_OK) << lcdsim_last_error();
        std::string png, error;
        const formats::Look look = *formats::FindLook(l.look != nullptr ? l.look : "window", lcd);
        ASSERT_TRUE(formats::EncodePng(formats::PaintLook(lcd, look, l.scale == 0 ? 1 : l.scale), png, error));
        EXPECT_EQ(ReadFile(dir / "out.png"), png);
    }
    // Saving painted through the panel and gave it back unchanged.
    EXPECT_EQ(CellsOf(p.get()), CellsOf(lcd));
}

TEST(LcdsimSave, ReplacesAFileWholeAndLeavesNoTemporaries) {
    ScratchDir dir;
    // The new frame is 2 rows of 8 cells and a newline, 18 bytes, and the old file is longer.
    // Writing over it without cutting it short would leave the old tail behind.
    Panel p = NewPanel(8, 2, 1);
    std::ofstream(dir / "frame.cells") << "an older, longer file than the new one\n";
    lcdsim_set_dot(p.get(), 0, 0);
    ASSERT_EQ(lcdsim_save(p.get(), (dir / "frame.cells").c_str(), "cells", nullptr), LCDSIM_OK);
    EXPECT_EQ(ReadFile(dir / "frame.cells"), "#.......\n........\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"frame.cells"});
}

// Options grow at the end: a caller's larger struct (a newer header) works,
// and zeroed members take their defaults.
TEST(LcdsimSave, OptionsReadOnlyWhatTheirSizeCovers) {
    ScratchDir dir;
    Panel p = NewPanel(8, 2, 1);
    // The known struct comes first, so a pointer to it is also the start of the larger one. The
    // empty braces zero every member, leaving look, scale and name at their defaults.
    struct Newer {
        lcdsim_save_options base;
        int futureMember;
    } newer{};
    // The size given is that of the whole larger struct, as a caller built with more members would
    // give it. The library must accept it and ignore what lies past the part it knows.
    newer.base.size = sizeof newer;
    newer.futureMember = 42;
    EXPECT_EQ(lcdsim_save(p.get(), (dir / "a.png").c_str(), "png", &newer.base), LCDSIM_OK) << lcdsim_last_error();
    EXPECT_EQ(lcdsim_save(p.get(), (dir / "b.png").c_str(), "png", nullptr), LCDSIM_OK);
    // Zeroed options have to mean the same as no options at all.
    EXPECT_EQ(ReadFile(dir / "a.png"), ReadFile(dir / "b.png"));
    lcdsim_save_options older{};
    // One byte less than the struct cuts off part of its last bytes, and that is refused instead
    // of being read in part.
    older.size = sizeof older - 1;
    EXPECT_EQ(lcdsim_save(p.get(), (dir / "c.png").c_str(), "png", &older), LCDSIM_EINVAL);
}

// Golden frames: written in the extension's format, then the same panel
// passes, another fails with --expect's report, and an update rewrites.
TEST(LcdsimGolden, WriteSameDiffersUpdate) {
    const ScratchDir dir;
    for (const char* name : {"g.pbm", "g.png", "g.cells", "g.pages", "g.xbm", "g.h"}) {
        SCOPED_TRACE(name);
        // The extension of the golden file alone selects its format; the picture of the
        // differences is a PNG whichever format that is.
        const std::string golden = (dir / name).string(), diff = (dir / "diff.png").string();
        Panel p = NewPanel(40, 16, 2);
        DrawSomething(p.get());
        char report[512] = "x";
        // Without a flag a missing golden file is an error and is not created. If it were, the
        // next call would find it and answer SAME instead of WRITTEN.
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), nullptr, 0, report, sizeof report), LCDSIM_EIO);
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), diff.c_str(), LCDSIM_EXPECT_WRITE_MISSING, report,
                                      sizeof report),
                  LCDSIM_FRAME_WRITTEN);
        const std::string written = ReadFile(golden);
        // The same flag again, but now the file exists, so it is compared and not rewritten. A
        // match empties the report and writes no picture of differences.
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), diff.c_str(), LCDSIM_EXPECT_WRITE_MISSING, report,
                                      sizeof report),
                  LCDSIM_FRAME_SAME);
        EXPECT_STREQ(report, "");
        EXPECT_FALSE(fs::exists(diff));
        // The last cell of the 40 by 16 panel, dark until now, so exactly one cell differs.
        lcdsim_set_dot(p.get(), 39, 15);
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), diff.c_str(), 0, report, sizeof report),
                  LCDSIM_FRAME_DIFFERS);
        // The report names the file, the count, the area that holds the differences and the first
        // one. "lit" is the state of the panel, and "expected" is that of the golden file.
        EXPECT_EQ(std::string(report), golden + ": 1 cell differs within column 39, row 15; (39, 15) lit, expected dark");
        EXPECT_TRUE(fs::exists(diff));
        // A report that is too long is cut to fit: 7 characters and the terminating zero. The
        // return code stays the same.
        char small[8];
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), nullptr, 0, small, sizeof small), LCDSIM_FRAME_DIFFERS);
        EXPECT_EQ(std::string(small), golden.substr(0, 7));
        // The comparisons that found a difference must not have touched the golden file. Only the
        // update that follows writes the changed panel into it, and the check after that then
        // matches.
        EXPECT_EQ(ReadFile(golden), written);
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), nullptr, LCDSIM_EXPECT_UPDATE, nullptr, 0),
                  LCDSIM_FRAME_WRITTEN);
        EXPECT_EQ(lcdsim_expect_frame(p.get(), golden.c_str(), nullptr, 0, nullptr, 0), LCDSIM_FRAME_SAME);
        // The next format uses the same path and first expects the picture to be absent.
        fs::remove(diff);
    }
}

TEST(LcdsimGolden, BadArgumentsAndFiles) {
    const ScratchDir dir;
    Panel p = NewPanel(16, 8, 1);
    const std::string cells = (dir / "g.cells").string();
    EXPECT_EQ(lcdsim_expect_frame(nullptr, cells.c_str(), nullptr, 0, nullptr, 0), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_expect_frame(p.get(), nullptr, nullptr, 0, nullptr, 0), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_expect_frame(p.get(), cells.c_str(), "", 0, nullptr, 0), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_expect_frame(p.get(), cells.c_str(), nullptr, 4, nullptr, 0), LCDSIM_EINVAL);
    // An unknown extension is refused even when the file is missing and may be written, so the
    // format error comes before any writing. A file called just ".cells" below has no extension by
    // std::filesystem's rules and is refused too.
    EXPECT_EQ(lcdsim_expect_frame(p.get(), (dir / "g.gif").string().c_str(), nullptr, LCDSIM_EXPECT_WRITE_MISSING,
                                  nullptr, 0),
              LCDSIM_EFORMAT);
    EXPECT_EQ(lcdsim_save_frame(p.get(), (dir / ".cells").string().c_str()), LCDSIM_EFORMAT);
    EXPECT_EQ(lcdsim_save_frame(nullptr, cells.c_str()), LCDSIM_EINVAL);
    // Cells frames as FormatCells writes them, and what is not one.
    struct Case {
        const char* text;
        int result;
    };
    // A well-formed frame of another size is a difference, not an error: the first is 16 by 1
    // against a panel of 16 by 8, and the empty text is a frame without rows. Rows of unequal
    // length, a character other than '#' and '.', and carriage returns make the file unreadable as
    // cells.
    const Case cases[] = {
        {"................\n", LCDSIM_FRAME_DIFFERS},  // another size
        {"", LCDSIM_FRAME_DIFFERS},
        {"#...\n..#\n", LCDSIM_EFORMAT},
        {"#..x\n", LCDSIM_EFORMAT},
        {"....\r\n....\r\n", LCDSIM_EFORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Binary mode keeps the carriage returns as written. The temporary stream is destroyed at
        // the end of the statement, which flushes and closes the file before the library reads it.
        std::ofstream(cells, std::ios::binary) << c.text;
        EXPECT_EQ(lcdsim_expect_frame(p.get(), cells.c_str(), nullptr, 0, nullptr, 0), c.result);
    }
    std::string rows;
    // Builds 8 rows of 16 cells with only the last cell of the last row lit, to match the dot set
    // at (15, 7) below.
    for (int y = 0; y < 8; ++y) rows += std::string(15, '.') + (y == 7 ? "#" : ".") + "\n";
    std::ofstream(cells, std::ios::binary) << rows.substr(0, rows.size() - 1);  // no newline at the end
    lcdsim_set_dot(p.get(), 15, 7);
    EXPECT_EQ(lcdsim_expect_frame(p.get(), cells.c_str(), nullptr, 0, nullptr, 0), LCDSIM_FRAME_SAME);
}

TEST(LcdsimErrors, TheLastErrorBelongsToItsThread) {
    EXPECT_EQ(lcdsim_resize(nullptr, 1, 1, 1), LCDSIM_EINVAL);
    const std::string mine = lcdsim_last_error();
    std::string theirs;
    // The new thread starts with an empty error although the main thread has just had one, and
    // then causes a different one of its own. The join makes it safe to read its copy afterwards
    // and shows that the main thread's message outlived the other failure.
    std::thread([&] {
        EXPECT_STREQ(lcdsim_last_error(), "");
        EXPECT_EQ(lcdsim_panel_new(0, 0, 0), nullptr);
        theirs = lcdsim_last_error();
    }).join();
    EXPECT_EQ(lcdsim_last_error(), mine);
    EXPECT_NE(theirs, mine);
    EXPECT_STREQ(lcdsim_version(), "1.0.0");
}

// Panels on different threads at once: each thread owns its panel.
TEST(LcdsimErrors, PanelsOnSeveralThreads) {
    // Sized before any thread starts and not resized later, so each thread can write to its own
    // element without a lock. The index is captured by value because the loop goes on changing it.
    std::vector<std::vector<int>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            Panel p = NewPanel(100, 20, 1);
            // Each round clears and draws the same text, so the end result does not depend on the
            // number of rounds. The repeats make it likelier that the threads are inside the
            // library at the same time.
            for (int round = 0; round < 50; ++round) {
                lcdsim_clear(p.get());
                lcdsim_text_utf8(p.get(), 0, 0, "한글 ABC", 0);
            }
            results[i] = CellsOf(p.get());
        });
    for (std::thread& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
}

// Sets an environment variable for the length of a scope, or removes it when the value is null,
// and puts the old state back afterwards. Scopes end in reverse order, so a second one for the
// same variable in a test restores correctly.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : m_name(name) {
        // The old value is copied before the change, because the pointer from getenv need not stay
        // valid after setenv.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        // An empty optional means the variable did not exist, which differs from existing with an
        // empty value, so it is removed instead of being set to nothing.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// The CI path: presents write the PNG that lcdsim_save would, wait closes.
TEST(LcdsimDump, PresentWritesTheFrameAndWaitCloses) {
    ScratchDir dir;
    const std::string dump = (dir / "frame.png").string();
    // Has to be in place before the window is opened, as the open would otherwise look for a
    // display.
    EnvScope env("LCDSIM_DUMP", dump.c_str());
    Panel p = NewPanel(64, 32, 2);
    lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
    look.look = "oled-white";
    look.scale = 2;
    lcdsim_window* w = lcdsim_window_open(p.get(), "dump", &look);
    ASSERT_NE(w, nullptr) << lcdsim_last_error();
    EXPECT_FALSE(fs::exists(dump));  // nothing before the first present
    // Drawn after the window was opened, so the match below shows that a present takes the panel
    // as it is at that moment.
    lcdsim_text_utf8(p.get(), 0, 0, "설정", 0);
    ASSERT_EQ(lcdsim_window_present(w), LCDSIM_OK) << lcdsim_last_error();
    ASSERT_EQ(lcdsim_save(p.get(), (dir / "saved.png").c_str(), "png", &look), LCDSIM_OK);
    EXPECT_EQ(ReadFile(dump), ReadFile(dir / "saved.png"));
    lcdsim_circle(p.get(), 40, 16, 10);
    ASSERT_EQ(lcdsim_window_present(w), LCDSIM_OK);
    // The second present writes to the same path, so the dump now shows the circle while the saved
    // picture does not, and the directory still holds just two files.
    EXPECT_NE(ReadFile(dump), ReadFile(dir / "saved.png"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"frame.png", "saved.png"}));
    for (int timeout : {-1, 0, 1000}) {
        lcdsim_event ev;
        // Filled with a value that is neither zero nor meaningful, so the checks on type and text
        // show what the call itself wrote, not what happened to be there.
        std::memset(&ev, 0x55, sizeof ev);
        EXPECT_EQ(lcdsim_window_wait(w, &ev, timeout), 1);
        EXPECT_EQ(ev.type, LCDSIM_EVENT_CLOSE);
        EXPECT_EQ(ev.text[0], '\0');
    }
    lcdsim_window_close(w);
}

TEST(LcdsimDump, BadWindowArguments) {
    ScratchDir dir;
    // The parent directory does not exist, so opening the window can succeed while each present
    // fails.
    const std::string unwritable = (dir / "no" / "frame.png").string();
    EnvScope env("LCDSIM_DUMP", unwritable.c_str());
    Panel p = NewPanel(16, 16, 1);
    lcdsim_save_options badLook = LCDSIM_SAVE_OPTIONS_INIT;
    badLook.look = "sepia";
    EXPECT_EQ(lcdsim_window_open(nullptr, "x", nullptr), nullptr);
    EXPECT_EQ(std::string(lcdsim_last_error()).rfind("lcdsim_window_open: ", 0), 0u);
    EXPECT_EQ(lcdsim_window_open(p.get(), "x", &badLook), nullptr);
    EXPECT_NE(std::string(lcdsim_last_error()).find("sepia"), std::string::npos);
    // A null title and null options are both accepted, and the dump path that cannot be written is
    // not noticed until the first present.
    lcdsim_window* w = lcdsim_window_open(p.get(), nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    lcdsim_event ev;
    EXPECT_EQ(lcdsim_window_present(nullptr), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_window_present(w), LCDSIM_EIO);
    EXPECT_NE(std::string(lcdsim_last_error()).find(unwritable), std::string::npos) << lcdsim_last_error();
    EXPECT_EQ(lcdsim_window_wait(nullptr, &ev, 0), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_window_wait(w, nullptr, 0), LCDSIM_EINVAL);
    // -1 is a valid timeout, as the previous test shows, but other negative values are refused.
    EXPECT_EQ(lcdsim_window_wait(w, &ev, -2), LCDSIM_EINVAL);
    lcdsim_window_close(w);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(LcdsimWindow, NoDisplayAndNoDumpIsAClearError) {
    // All four variables are removed so that the result does not depend on the desktop or CI
    // machine the test runs on.
    EnvScope dump("LCDSIM_DUMP", nullptr), display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        platform("QT_QPA_PLATFORM", nullptr);
    Panel p = NewPanel(16, 16, 1);
    EXPECT_EQ(lcdsim_window_open(p.get(), "x", nullptr), nullptr);
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_ENODISPLAY);
    const std::string message = lcdsim_last_error();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("LCDSIM_DUMP"), std::string::npos) << message;
    // An empty LCDSIM_DUMP names no file.
    EnvScope empty("LCDSIM_DUMP", "");
    EXPECT_EQ(lcdsim_window_open(p.get(), "x", nullptr), nullptr);
}

// Displays that are named but cannot be reached: Qt would end the program
// (exit 134) if it were started on them. Each gives LCDSIM_ENODISPLAY with
// a message naming it, and the program goes on.
TEST(LcdsimWindow, AnUnreachableDisplayIsAnErrorAndTheProgramGoesOn) {
    // The settings for one attempt, where null removes the variable, and the text the error
    // message must contain. For named values that text includes the quotation marks.
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        const char* named;
    };
    // In the last case the platform is a list and no display is set at all, so there is no value
    // to quote and the message has to name the variable instead.
    const Case cases[] = {
        {nullptr, ":4711", nullptr, "\":4711\""},        // a stale DISPLAY
        {nullptr, nullptr, "nosuch", "\"nosuch\""},      // a bad Wayland name
        {"bogus", nullptr, nullptr, "\"bogus\""},        // an unknown platform plugin
        {"xcb", ":4711", nullptr, "\":4711\""},
        {"bogus;xcb", nullptr, nullptr, "DISPLAY"},
    };
    // An empty directory that stands in for the session's runtime directory, so the Wayland name
    // is looked up where there is no socket to find.
    ScratchDir runtime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A dump path would let the open succeed without any display, so it is removed. The
        // session type is removed so that the desktop running the test has no say in the choice of
        // platform.
        EnvScope dump("LCDSIM_DUMP", nullptr), platform("QT_QPA_PLATFORM", c.platform),
            display("DISPLAY", c.display), wayland("WAYLAND_DISPLAY", c.wayland),
            dir("XDG_RUNTIME_DIR", (runtime / "").c_str()), session("XDG_SESSION_TYPE", nullptr);
        Panel p = NewPanel(16, 16, 1);
        EXPECT_EQ(lcdsim_window_open(p.get(), "x", nullptr), nullptr);
        EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_ENODISPLAY);
        const std::string message = lcdsim_last_error();
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_NE(message.find("LCDSIM_DUMP"), std::string::npos) << message;
    }
    // Still here, and the library still works.
    Panel p = NewPanel(16, 16, 1);
    lcdsim_set_dot(p.get(), 1, 1);
    EXPECT_EQ(lcdsim_save(p.get(), (runtime / "after.pbm").c_str(), "pbm", nullptr), LCDSIM_OK) << lcdsim_last_error();
}

}  // namespace

namespace {

// Frees a controller as PanelDeleter frees a panel. The tests declare the Panel before the
// Controller, and since locals are destroyed in reverse order, the controller goes before the
// panel it draws on.
struct ControllerDeleter {
    void operator()(lcdsim_controller* c) const { lcdsim_controller_free(c); }
};
using Controller = std::unique_ptr<lcdsim_controller, ControllerDeleter>;

TEST(LcdsimController, SizesThePanelKeepsThePitchAndLightsItsCells) {
    Panel p = NewPanel(10, 10, 3);
    // Lit beforehand so that the later check for a dark cell shows that attaching the controller
    // cleared it. The panel also starts at 10 by 10, so the new size comes from the module's name.
    lcdsim_set_dot(p.get(), 1, 1);
    Controller c(lcdsim_controller_new(p.get(), "ssd1306-128x64"));
    ASSERT_TRUE(c) << lcdsim_last_error();
    EXPECT_EQ(lcdsim_width(p.get()), 128);
    EXPECT_EQ(lcdsim_height(p.get()), 64);
    EXPECT_EQ(lcdsim_pitch(p.get()), 3);
    EXPECT_EQ(lcdsim_get_dot(p.get(), 1, 1), 0);  // powered on: display off
    EXPECT_EQ(lcdsim_controller_chips(c.get()), 1);

    const unsigned char init[] = {0xAE, 0x8D, 0x14, 0x20, 0x00, 0xA1, 0xC8, 0xAF};
    ASSERT_EQ(lcdsim_controller_command(c.get(), 1, init, sizeof init), LCDSIM_OK);
    std::vector<unsigned char> frame(1024);
    // Gives 11, 48, 85 and so on, wrapping at 256: the byte for i = 7 is 270 - 256 = 14.
    // Neighbouring bytes differ, so data shifted by a column would not match. After the sequence
    // above, the order of sending is that of LCDSIM_LAYOUT_PAGES, and the export equals what was
    // sent.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 37 + 11);
    ASSERT_EQ(lcdsim_controller_data(c.get(), 1, frame.data(), frame.size()), LCDSIM_OK);
    std::vector<unsigned char> pages(1024);
    ASSERT_EQ(lcdsim_export_frame(p.get(), LCDSIM_LAYOUT_PAGES, pages.data(), pages.size()), LCDSIM_OK);
    EXPECT_EQ(pages, frame);

    // Display off darkens the cells; the reset pulse keeps the RAM.
    const unsigned char off = 0xAE;
    ASSERT_EQ(lcdsim_controller_command(c.get(), 0, &off, 1), LCDSIM_OK);
    EXPECT_EQ(CellsOf(p.get()), std::vector<int>(128 * 64, 0));
    ASSERT_EQ(lcdsim_controller_reset(c.get()), LCDSIM_OK);
    const unsigned char on[] = {0x8D, 0x14, 0xA5, 0xAF};
    ASSERT_EQ(lcdsim_controller_command(c.get(), 1, on, sizeof on), LCDSIM_OK);
    // The frame sent earlier was not all ones, so a fully lit panel comes from the commands just
    // sent and not from the stored data.
    EXPECT_EQ(CellsOf(p.get()), std::vector<int>(128 * 64, 1));

    const unsigned char unknown[] = {0xFF, 0xFE};
    // Bytes the controller does not know are no error for the caller. They are counted one by one,
    // and the total of 2 shows that none of the earlier sequences had any.
    ASSERT_EQ(lcdsim_controller_command(c.get(), 1, unknown, 2), LCDSIM_OK);
    EXPECT_EQ(lcdsim_controller_ignored(c.get()), 2u);
}

TEST(LcdsimController, PowerOnWithASeedLeavesNoiseInTheRam) {
    Panel p = NewPanel(1, 1, 1);
    Controller c(lcdsim_controller_new(p.get(), "pcd8544-84x48"));
    ASSERT_TRUE(c);
    // The 1 asks for noise and 42 is the seed it is made from.
    ASSERT_EQ(lcdsim_controller_power_on(c.get(), 1, 42), LCDSIM_OK);
    const unsigned char init[] = {0x20, 0x0C};
    ASSERT_EQ(lcdsim_controller_command(c.get(), 1, init, 2), LCDSIM_OK);
    const auto cells = CellsOf(p.get());
    const auto lit = std::count(cells.begin(), cells.end(), 1);
    // Of 84 * 48 = 4032 cells, between 1008 and 3024 must be lit. The wide limits tell noise from
    // a blank or full panel without tying the test to one exact pattern.
    EXPECT_GT(lit, 84 * 48 / 4);
    EXPECT_LT(lit, 84 * 48 * 3 / 4);
    ASSERT_EQ(lcdsim_controller_power_on(c.get(), 0, 0), LCDSIM_OK);
    // The sequence has to be sent again after the second power-on. Without it the panel could be
    // dark just because the display is off, and that would say nothing about the stored data.
    ASSERT_EQ(lcdsim_controller_command(c.get(), 1, init, 2), LCDSIM_OK);
    EXPECT_EQ(CellsOf(p.get()), std::vector<int>(84 * 48, 0));
}

TEST(LcdsimController, ModuleListAndChips) {
    std::vector<std::string> names;
    // The list is walked until the first null, which marks its end. An index below zero gives null
    // as well.
    for (int i = 0; const char* name = lcdsim_controller_module(i); ++i) names.push_back(name);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(lcdsim_controller_module(-1), nullptr);
    Panel p = NewPanel(1, 1, 2);
    for (const std::string& name : names) {
        // Each controller is freed at the end of its round, so the next module takes over and
        // resizes a panel that no other controller is using.
        Controller c(lcdsim_controller_new(p.get(), name.c_str()));
        ASSERT_TRUE(c) << name;
    }
    Controller ks(lcdsim_controller_new(p.get(), "ks0108-192x64"));
    EXPECT_EQ(lcdsim_controller_chips(ks.get()), 3);
    const unsigned char on = 0x3F, ff = 0xFF;
    // Number 0 addresses all the chips at once, and 1 to 3 a single one.
    ASSERT_EQ(lcdsim_controller_command(ks.get(), 0, &on, 1), LCDSIM_OK);
    ASSERT_EQ(lcdsim_controller_data(ks.get(), 3, &ff, 1), LCDSIM_OK);
    // Each chip serves 64 columns, so the third begins at 2 * 64 = 128. The byte 0xFF lights rows
    // 0 to 7 there, and column 0, which belongs to the first chip, stays dark.
    EXPECT_EQ(lcdsim_get_dot(p.get(), 128, 7), 1);
    EXPECT_EQ(lcdsim_get_dot(p.get(), 0, 7), 0);
}

TEST(LcdsimController, BadArgumentsAreErrorsAndChangeNothing) {
    Panel p = NewPanel(4, 4, 2);
    EXPECT_EQ(lcdsim_controller_new(nullptr, "ssd1306-128x64"), nullptr);
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_new(p.get(), nullptr), nullptr);
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EINVAL);
    // A chip's name without a size is not a module name. The message must offer a full name, so
    // that a caller can see the right form.
    EXPECT_EQ(lcdsim_controller_new(p.get(), "ssd1306"), nullptr);
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_EFORMAT);
    EXPECT_NE(std::string(lcdsim_last_error()).find("ssd1306-128x64"), std::string::npos);
    EXPECT_EQ(lcdsim_width(p.get()), 4);  // a failed new leaves the panel alone

    Controller c(lcdsim_controller_new(p.get(), "ks0108-128x64"));
    ASSERT_TRUE(c);
    const unsigned char b = 0x3F;
    // This module is 128 columns wide and has two chips, so 3 is the first number out of range.
    EXPECT_EQ(lcdsim_controller_command(c.get(), 3, &b, 1), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_data(c.get(), -1, &b, 1), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_data(c.get(), 1, nullptr, 1), LCDSIM_EINVAL);
    // A null pointer is fine as long as the count is zero, as with an empty buffer; with a count
    // of 1 it is refused.
    EXPECT_EQ(lcdsim_controller_data(c.get(), 1, nullptr, 0), LCDSIM_OK);
    EXPECT_EQ(lcdsim_controller_command(nullptr, 1, &b, 1), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_reset(nullptr), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_power_on(c.get(), 2, 0), LCDSIM_EINVAL);
    EXPECT_EQ(lcdsim_controller_ignored(nullptr), 0u);
    EXPECT_EQ(lcdsim_controller_chips(nullptr), 0);
    lcdsim_controller_free(nullptr);
}

// Library messages use the API's words and name a bad value once.
TEST(LcdsimErrors, MessagesSpeakOfTheApi) {
    // The largest panel at the largest pitch, needed for the pixel limit further down; its picture
    // is 12801 by 10241 pixels at scale 1.
    Panel p = NewPanel(1280, 1024, 10);
    ScratchDir dir;
    const std::string path = (dir / "x.png").string();
    lcdsim_save_options opt = LCDSIM_SAVE_OPTIONS_INIT;
    opt.name = "1x";
    EXPECT_EQ(lcdsim_save(p.get(), path.c_str(), "c", &opt), LCDSIM_EINVAL);
    std::string message = lcdsim_last_error();
    // Two hyphens would mean that the message speaks of a command-line option, which a caller of
    // the library does not have.
    EXPECT_EQ(message.find("--"), std::string::npos) << message;
    EXPECT_NE(message.find("options.name"), std::string::npos) << message;
    // The first and the last place of the value are the same only if it occurs once.
    EXPECT_EQ(message.find("1x"), message.rfind("1x")) << message;
    // Starts again from the defaults, so the bad name cannot be what the second save is refused
    // for. Scale 16 is itself within range, but here it would make a picture of 204816 by 163856
    // pixels.
    opt = LCDSIM_SAVE_OPTIONS_INIT;
    opt.scale = 16;  // too many pixels for the largest panel
    EXPECT_EQ(lcdsim_save(p.get(), path.c_str(), "png", &opt), LCDSIM_EINVAL);
    message = lcdsim_last_error();
    EXPECT_EQ(message.find("--"), std::string::npos) << message;
    EXPECT_NE(message.find("options.scale 16"), std::string::npos) << message;
}

TEST(LcdsimErrors, ClearErrorForgetsTheLastFailure) {
    EXPECT_EQ(lcdsim_resize(nullptr, 1, 1, 1), LCDSIM_EINVAL);
    EXPECT_NE(std::string(lcdsim_last_error()), "");
    // Clears both parts of the error, the text and the code, so a caller can tell a new failure
    // from an old one.
    lcdsim_clear_error();
    EXPECT_EQ(std::string(lcdsim_last_error()), "");
    EXPECT_EQ(lcdsim_last_error_code(), LCDSIM_OK);
}

// The picture in memory is the one lcdsim_save writes as PNG, pixel for pixel.
TEST(LcdsimPicture, RgbaIsThePngsPixels) {
    ScratchDir dir;
    Panel p = NewPanel(40, 20, 3);
    DrawSomething(p.get());
    for (const char* look : {"window", "oled-yellow-blue"}) {
        SCOPED_TRACE(look);
        lcdsim_save_options opt = LCDSIM_SAVE_OPTIONS_INIT;
        opt.look = look;
        opt.scale = 2;
        int w = 0, h = 0;
        ASSERT_EQ(lcdsim_picture_size(p.get(), &opt, &w, &h), LCDSIM_OK) << lcdsim_last_error();
        // A cell takes 3 pixels at this pitch, and one more pixel closes the grid: 40 * 3 + 1 =
        // 121, doubled to 242. The height is (20 * 3 + 1) * 2 = 122.
        EXPECT_EQ(w, (40 * 3 + 1) * 2);
        EXPECT_EQ(h, (20 * 3 + 1) * 2);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4));
        ASSERT_EQ(lcdsim_picture_rgba(p.get(), &opt, rgba.data(), rgba.size()), LCDSIM_OK) << lcdsim_last_error();
        const std::string path = (dir / "p.png").string();
        ASSERT_EQ(lcdsim_save(p.get(), path.c_str(), "png", &opt), LCDSIM_OK);
        const plat::PixelBuffer png = testsupport::DecodePng(ReadFile(path));
        // The loops below read the decoded picture up to this width, so a different one ends the
        // test first.
        ASSERT_EQ(png.Width(), w);
        // One flag for the whole picture stops both loops at the first wrong pixel and gives one
        // failure instead of thousands.
        bool same = true;
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x) {
                // Rows follow each other without padding, 4 bytes a pixel: at width 242, pixel (3,
                // 2) starts at byte (2 * 242 + 3) * 4 = 1948. The fourth byte is the alpha value
                // and must be fully opaque.
                const unsigned char* px = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
                same = png.At(x, y) == plat::Rgb(px[0], px[1], px[2]) && px[3] == 255;
            }
        EXPECT_TRUE(same);
        // The size must match exactly, as with frames; one byte too few is refused with a message
        // that names this function and not a shared helper.
        EXPECT_EQ(lcdsim_picture_rgba(p.get(), &opt, rgba.data(), rgba.size() - 1), LCDSIM_ESIZE);
        EXPECT_EQ(std::string(lcdsim_last_error()).rfind("lcdsim_picture_rgba: ", 0), 0u) << lcdsim_last_error();
        EXPECT_EQ(lcdsim_picture_rgba(p.get(), &opt, nullptr, rgba.size()), LCDSIM_EINVAL);
        EXPECT_EQ(lcdsim_picture_size(p.get(), &opt, nullptr, &h), LCDSIM_EINVAL);
    }
}

}  // namespace
