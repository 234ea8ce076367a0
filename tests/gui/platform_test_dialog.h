// A small template dialog with every kind of field the main dialog has:
// integers with and without a range, a text field, push buttons and a
// placeholder static, laid out in dialog units.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/exchange.h"
#include "platform/module.h"
#include "platform/qt/qt_backend.h"
#include "tests/gui/platform_gui.h"

using namespace lcdsim;

namespace guitest {

// Supplies constant resource tables, a dialog that records what happens to it, and a gtest fixture
// that joins the two. Numeric ids tie the parts together: a control's id in the template is also
// its key in the field exchange, the click log and the fixture's widget look-ups. DialogTest makes
// kTestModule current, constructs TestDialog with the template's id and creates the window in
// SetUp, so a test body starts with a live dialog.
inline constexpr int kTestDialogId = 900;
inline constexpr int kTestIconId = 901;
inline constexpr int kFrameId = 100;
inline constexpr int kWidthId = 101;
inline constexpr int kPitchId = 102;
inline constexpr int kApplyId = 103;
inline constexpr int kTextId = 104;
inline constexpr int kFreeId = 105;
inline constexpr int kDrawId = 106;

inline constexpr std::uint32_t kStaticStyle =
    plat::kStyleChild | plat::kStyleVisible | plat::kStyleGroup | plat::kStaticLeft;
inline constexpr std::uint32_t kEditStyle = plat::kStyleChild | plat::kStyleVisible | plat::kStyleBorder |
                                            plat::kStyleTabStop | plat::kEditAutoHScroll;
inline constexpr std::uint32_t kButtonStyle =
    plat::kStyleChild | plat::kStyleVisible | plat::kStyleTabStop | plat::kButtonPush;

// Rectangles are x, y, width, height. In the first row of fields, the edit at 20 is 21 wide and
// ends at 41, three units before the next at 44. The placeholder takes the top 80 units, so the
// fields start below it.
inline constexpr plat::ControlTemplate kTestControls[] = {
    {plat::ControlClass::Static, kStaticStyle, {0, 0, 200, 80}, kFrameId, ""},
    {plat::ControlClass::Static, kStaticStyle, {4, 86, 14, 8}, plat::kNoControlId, "너비"},
    {plat::ControlClass::Edit, kEditStyle, {20, 84, 21, 12}, kWidthId, ""},
    {plat::ControlClass::Edit, kEditStyle, {44, 84, 21, 12}, kPitchId, ""},
    {plat::ControlClass::Button, kButtonStyle, {68, 83, 22, 14}, kApplyId, "적용"},
    {plat::ControlClass::Edit, kEditStyle, {4, 100, 120, 12}, kTextId, ""},
    {plat::ControlClass::Edit, kEditStyle, {128, 100, 21, 12}, kFreeId, ""},
    {plat::ControlClass::Button, kButtonStyle, {152, 99, 30, 14}, kDrawId, "그리기"},
};

// The 120 units of height leave room under the lowest control, the draw button, which ends at 99 +
// 14 = 113.
inline constexpr plat::DialogTemplate kTestTemplate{
    kTestDialogId,
    plat::kLanguageKorean,
    plat::kStylePopup | plat::kStyleVisible | plat::kStyleCaption | plat::kStyleSystemMenu |
        plat::kStyleMinimizeBox | plat::kDialogModalFrame | plat::kDialogSetFont,
    plat::kExStyleAppWindow,
    {0, 0, 200, 120},
    "시험 대화상자",
    {9, plat::kFontWeightNormal, false, plat::kDefaultCharset, "굴림"},
    kTestControls,
};

// Wide and flat, so that the one closest to 32 pixels and the one closest
// to 16 are different pictures.
inline const char* const kBigIconRows[] = {
    "111111111111111111111111",
    "1......................1",
    "1......................1",
    "222222222222222222222222",
};
inline const char* const kSmallIconRows[] = {"3...........", ".3.........."};
// Only four entries are given; the other twelve are zero, the same value as entry 0.
inline constexpr std::array<plat::Colour, 16> kIconPalette = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000,
};
// Sizes must match the row strings: 24 characters by 4 rows, 12 by 2. By width, 24 is nearer to 32
// (8 off against 20) and 12 is nearer to 16 (4 off against 8).
inline constexpr plat::IconImage kTestIconImages[] = {
    {24, 4, kIconPalette, kBigIconRows},
    {12, 2, kIconPalette, kSmallIconRows},
};
inline constexpr plat::IconResource kTestIcon{kTestIconId, kTestIconImages};

inline constexpr const plat::DialogTemplate* kTestDialogs[] = {&kTestTemplate};
inline constexpr const plat::IconResource* kTestIcons[] = {&kTestIcon};
// ScopedModule keeps only a pointer to this, so it lives at namespace scope and outlasts the
// fixtures.
inline const plat::ModuleResources kTestModule{kTestDialogs, kTestIcons, nullptr};

class TestDialog : public plat::Dialog {
public:
    TestDialog() : plat::Dialog(kTestDialogId) {}

    std::int32_t m_width = 0;  // 0 to 1280
    std::int32_t m_pitch = 0;  // 1 to 10
    std::string m_text;        // CP949
    std::int32_t m_free = 0;   // no range

    // Control ids in the order the handlers ran, so a test can check sequence and repeats as well
    // as the count.
    std::vector<int> clicks;
    struct SizeNote {
        unsigned kind;
        int cx, cy;
    };
    std::vector<SizeNote> sizes;
    int initCalls = 0;
    // Splits the size log: with 2 here, sizes[0] and sizes[1] came before OnInitDialog and the
    // rest after it began.
    std::size_t sizesBeforeInit = 0;

    void OnApply() { clicks.push_back(kApplyId); }
    void OnDraw() { clicks.push_back(kDrawId); }
    // The base handles the size first; the note is added once it returns.
    void OnSizeNote(unsigned kind, int cx, int cy) {
        plat::Dialog::OnSize(kind, cx, cy);
        sizes.push_back({kind, cx, cy});
    }

    // The count is taken before the base call, so sizes that the base initialisation causes are
    // not counted as earlier ones.
    bool OnInitDialog() override {
        ++initCalls;
        sizesBeforeInit = sizes.size();
        return plat::Dialog::OnInitDialog();
    }

    PLAT_DECLARE_MESSAGE_TABLE()

protected:
    // Each range check directly follows the exchange of its own member, so on a read it tests the
    // value just taken from the field and not the previous one.
    void DoDataExchange(plat::DataExchange& dx) override {
        plat::Dialog::DoDataExchange(dx);
        plat::ExchangeInt(dx, kWidthId, m_width);
        plat::ValidateRange(dx, m_width, 0, 1280);
        plat::ExchangeInt(dx, kPitchId, m_pitch);
        plat::ValidateRange(dx, m_pitch, 1, 10);
        plat::ExchangeText(dx, kTextId, m_text);
        plat::ExchangeInt(dx, kFreeId, m_free);
    }
};

// A test dialog made step by step: created, shown and not modal.
class DialogTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so tests can use the dialog without
    // checking that it was created.
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    // Closes the window while the backend, module and recorder are still in place and dlg is still
    // a whole TestDialog.
    void TearDown() override { dlg.DestroyWindow(); }

    QWidget* DialogWidget() const { return WidgetOf(&dlg); }
    // Null when the control's widget is of another class, for example when given a button's id.
    QLineEdit* Edit(int id) const { return ControlWidget<QLineEdit>(dlg, id); }
    QPushButton* Button(int id) const { return ControlWidget<QPushButton>(dlg, id); }

    // Declaration order matters: members are built from the top and destroyed from the bottom, so
    // the dialog comes last and goes first, with the backend, current module and message box
    // recorder around it throughout.
    plat::qt::Backend backend;
    ScopedModule module{kTestModule};
    MessageBoxRecorder boxes;
    TestDialog dlg;
};

}  // namespace guitest
