// IDD_MAIN_DIALOG: the panel's placeholder on top, four rows of fields and
// buttons below it. The order of the controls is their creation, tab and
// stacking order.
#include <iterator>

#include "platform/window.h"
#include "res/resource.h"
#include "res/resources.h"

namespace lcdsim {

namespace {

using plat::ControlClass;
using plat::ControlTemplate;

constexpr std::uint32_t kChildVisible = plat::kStyleChild | plat::kStyleVisible;
// Labels have no tab stop, unlike the edits and buttons below.
constexpr std::uint32_t kStaticStyle = kChildVisible | plat::kStaticLeft | plat::kStyleGroup;
constexpr std::uint32_t kEditStyle = kChildVisible | plat::kEditLeft | plat::kEditAutoHScroll |
                                     plat::kStyleBorder | plat::kStyleTabStop;
constexpr std::uint32_t kButtonStyle = kChildVisible | plat::kButtonPush | plat::kStyleTabStop;

// The id comes last and may be left out, since the panel's placeholder is the one label here that
// has its own. Edit and Button take theirs first.
constexpr ControlTemplate Label(int x, int y, int cx, int cy, const char* text,
                                int id = plat::kNoControlId) {
    return {ControlClass::Static, kStaticStyle, {x, y, cx, cy}, id, text};
}
constexpr ControlTemplate Edit(int id, int x, int y, int cx, int cy) {
    return {ControlClass::Edit, kEditStyle, {x, y, cx, cy}, id, ""};
}
constexpr ControlTemplate Button(int id, int x, int y, int cx, int cy, const char* text) {
    return {ControlClass::Button, kButtonStyle, {x, y, cx, cy}, id, text};
}

// The order here is not the order on screen. IDC_INPUT stands before the X, Y and text fields of
// its own row, so tabbing goes from IDC_APPLY to IDC_INPUT and then to IDC_TEXT_X. Moving an entry
// to tidy the table changes the keyboard order. The fields of the four rows start at y 246, 264,
// 281 and 298, below the placeholder, which ends at 238.
constexpr ControlTemplate kControls[] = {
    Label(0, 0, 363, 238, "", IDC_LCD_FRAME),
    Label(45, 248, 14, 8, "너비"),
    Label(84, 248, 14, 8, "높이"),
    Edit(IDC_WIDTH, 60, 246, 21, 12),
    Edit(IDC_HEIGHT, 98, 246, 21, 12),
    Label(122, 248, 14, 8, "간격"),
    Edit(IDC_GAP, 137, 246, 21, 12),
    Button(IDC_APPLY, 162, 245, 22, 14, "적용"),
    Button(IDC_INPUT, 312, 263, 22, 14, "입력"),
    Label(52, 266, 8, 8, "X"),
    Label(90, 266, 8, 8, "Y"),
    Edit(IDC_TEXT_X, 60, 264, 21, 12),
    Edit(IDC_TEXT_Y, 98, 264, 21, 12),
    Edit(IDC_TEXT, 137, 264, 172, 12),
    Label(122, 266, 14, 8, "내용"),
    Button(IDC_CLEAR, 336, 263, 22, 14, "청소"),
    Label(3, 248, 37, 9, "매트릭스:"),
    Label(3, 266, 37, 9, "문자열입력:"),
    Label(3, 284, 37, 9, "선그리기:"),
    Label(52, 283, 8, 8, "X1"),
    Label(90, 283, 8, 8, "Y1"),
    Edit(IDC_LINE_X1, 60, 281, 21, 12),
    Edit(IDC_LINE_Y1, 98, 281, 21, 12),
    Label(129, 284, 8, 8, "X2"),
    Label(167, 284, 8, 8, "Y2"),
    Edit(IDC_LINE_X2, 137, 281, 21, 12),
    Edit(IDC_LINE_Y2, 175, 281, 21, 12),
    Button(IDC_DRAW_LINE, 200, 281, 30, 14, "그리기"),
    Label(3, 301, 37, 9, "원그리기:"),
    Label(52, 300, 8, 8, "X1"),
    Label(90, 300, 8, 8, "Y1"),
    Edit(IDC_CIRCLE_X, 60, 298, 21, 12),
    Edit(IDC_CIRCLE_Y, 98, 298, 21, 12),
    Label(129, 301, 8, 8, "R"),
    Edit(IDC_CIRCLE_R, 137, 298, 21, 12),
    Button(IDC_DRAW_CIRCLE, 167, 297, 30, 14, "그리기"),
};
// Catches an entry added or dropped by accident; a deliberate change to the table must update this
// number too.
static_assert(std::size(kControls) == 36);

// kDialogSetFont goes with the font entry in the template below. There is a minimize box but no
// maximize box among the flags, and the controls have fixed rectangles.
constexpr std::uint32_t kDialogStyle = plat::kStylePopup | plat::kStyleVisible |
                                       plat::kStyleCaption | plat::kStyleSystemMenu |
                                       plat::kStyleMinimizeBox | plat::kDialogModalFrame |
                                       plat::kDialogSetFont;

// The fields are filled by position, so their order must follow DialogTemplate. The width of 363
// equals the placeholder's, and the height of 321 leaves 10 units under the lowest control, the
// circle button, which ends at 297 + 14 = 311.
constexpr plat::DialogTemplate kMainDialog{
    IDD_MAIN_DIALOG,
    plat::kLanguageKorean,
    kDialogStyle,
    plat::kExStyleAppWindow,
    {0, 0, 363, 321},
    "LCD Simulator",
    {9, plat::kFontWeightNormal, false, plat::kDefaultCharset, "굴림"},
    kControls,
};

}  // namespace

// The template is a constant with static storage, so the reference stays valid for the whole run.
const plat::DialogTemplate& MainDialogTemplate() { return kMainDialog; }

}  // namespace lcdsim
