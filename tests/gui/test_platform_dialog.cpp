// Template dialogs through the Qt backend: controls, dialog units, keys,
// size notifications and icons.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/application.h"
#include "platform/qt/qt_internal.h"
#include "tests/gui/platform_gui.h"
#include "tests/gui/platform_test_dialog.h"

using namespace lcdsim;

namespace guitest {

// OnSizeNote gets size notifications, while the two command entries tie one button id each to a
// handler. What is not listed goes on to plat::Dialog's table, which the second macro argument
// names.
PLAT_BEGIN_MESSAGE_TABLE(TestDialog, plat::Dialog)
    plat::OnSizeEntry<&TestDialog::OnSizeNote>(),
    plat::OnCommandEntry<kApplyId, &TestDialog::OnApply>(),
    plat::OnCommandEntry<kDrawId, &TestDialog::OnDraw>(),
PLAT_END_MESSAGE_TABLE()

}  // namespace guitest

namespace {

using namespace guitest;

// Gives the exact name Qt's meta-object reports for the widget behind a control class. There is no
// default case, so the compiler can warn about a new enumerator; the empty string after the switch
// matches no widget and makes the comparison fail.
const char* ClassNameFor(plat::ControlClass c) {
    switch (c) {
    case plat::ControlClass::Static: return "QLabel";
    case plat::ControlClass::Edit: return "QLineEdit";
    case plat::ControlClass::Button: return "QPushButton";
    }
    return "";
}

TEST(DialogUnits, OriginAndExtentConvertEachOnItsOwn) {
    struct Case {
        plat::DialogUnitRect units;
        plat::DialogBaseUnits base;
        plat::Rect pixels;
    };
    // Horizontal units scale by base.x / 4 and vertical ones by base.y / 8. Origin and extent are
    // rounded separately, then added. For {2, 4, 2, 4} at 6x13 the top is 6.5, rounded to 7, and
    // the height is also 6.5, rounded to 7, so the bottom is 14; rounding the bottom edge directly
    // would give 8 * 13 / 8 = 13.
    const Case cases[] = {
        {{0, 0, 363, 321}, {6, 14}, {0, 0, 545, 562}},      // 544.5 and 561.75 round up
        {{60, 246, 21, 12}, {6, 14}, {90, 431, 122, 452}},  // origin 430.5 rounds up
        {{1, 1, 1, 1}, {7, 15}, {2, 2, 4, 4}},              // 1.75, 1.875
        {{2, 4, 2, 4}, {6, 13}, {3, 7, 6, 14}},             // 6.5 rounds half away from zero
        {{-2, -4, 2, 4}, {6, 13}, {-3, -7, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::DialogUnitsToPixels(c.units, c.base), c.pixels)
            << c.units.x << "," << c.units.y << " " << c.units.cx << "x" << c.units.cy;
    }
}

TEST_F(DialogTest, FontIsTheTemplatesFaceOrAnInstalledKoreanOne) {
    const QFont font = DialogWidget()->font();
    // QFont holds what was asked for, QFontInfo what the system really supplied, so the substitute
    // family can only be seen through the latter. With Gulim installed the family is not checked.
    const QFontInfo info(font);
    const bool gulim = QFontDatabase::families().contains(QStringLiteral("굴림"));
    if (!gulim) {
        EXPECT_EQ(info.family(), QStringLiteral("NanumGothic"));
    }
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_FALSE(font.italic());
    const QFontMetrics metrics(font);
    for (char32_t c : {U'너', U'비', U'적', U'용', U'그', U'리', U'기'})
        EXPECT_TRUE(metrics.inFontUcs4(c)) << "no glyph for U+" << std::hex << unsigned(c);
}

TEST_F(DialogTest, BaseUnitsAreMeasuredFromTheDialogFont) {
    const QFontMetrics metrics(DialogWidget()->font());
    // The 52 letters' total divided by 26 is twice their average width, and adding 1 before
    // halving rounds it. With a total of 338 the average is 6.5: 338 / 26 = 13, and (13 + 1) / 2 =
    // 7.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const plat::DialogBaseUnits base = plat::qt::MeasureBaseUnits(DialogWidget()->font());
    EXPECT_EQ(base.x, (letters / 26 + 1) / 2);
    EXPECT_EQ(base.y, metrics.height());
    EXPECT_GT(base.x, 0);
    EXPECT_GT(base.y, base.x);

    const plat::Rect client = dlg.GetClientRect();
    // The template is 200 by 120 units; with base units of 6x14 that would be 300 by 210 pixels.
    EXPECT_EQ(client, plat::DialogUnitsToPixels({0, 0, 200, 120}, base));
    EXPECT_EQ(DialogWidget()->minimumSize(), DialogWidget()->maximumSize()) << "fixed size";
}

TEST_F(DialogTest, ControlsFollowTheTemplateInKindTextPlaceAndOrder) {
    const plat::DialogBaseUnits base = plat::qt::MeasureBaseUnits(DialogWidget()->font());
    const QObjectList children = DialogWidget()->children();
    std::vector<QWidget*> made;
    // Layouts and other helper objects can be children too, and so can separate windows; only
    // embedded widgets count as controls.
    for (QObject* child : children)
        if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow()) made.push_back(w);
    // Fatal on purpose: the loop indexes kTestControls by the number of widgets found, so
    // differing counts could read past the table.
    ASSERT_EQ(made.size(), std::size(kTestControls));

    // Qt lists children bottom to top: each control lies under the ones
    // made before it, so the template order runs from the end of the list.
    for (std::size_t i = 0; i < made.size(); ++i) {
        const plat::ControlTemplate& item = kTestControls[i];
        QWidget* w = made[made.size() - 1 - i];
        SCOPED_TRACE(testing::Message() << "control " << i + 1);
        EXPECT_STREQ(w->metaObject()->className(), ClassNameFor(item.controlClass));
        EXPECT_EQ(w->geometry(), plat::qt::ToQRect(plat::DialogUnitsToPixels(item.rect, base)));
        EXPECT_TRUE(w->isVisible());
        // Several controls may share kNoControlId, so it cannot serve for a lookup; those are
        // checked by place and text only.
        if (item.id != plat::kNoControlId) {
            EXPECT_EQ(WidgetOf(dlg.FindControl(item.id)), w);
            EXPECT_EQ(dlg.GetControl(item.id), dlg.FindControl(item.id));
        }
        QString text;
        // The three widget classes are not derived from one another, so one cast at most succeeds
        // and sets the text.
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
        if (auto* button = qobject_cast<QPushButton*>(w)) text = button->text();
        // Edit fields show their members, written by the default initialisation.
        const bool integer = item.id == kWidthId || item.id == kPitchId || item.id == kFreeId;
        EXPECT_EQ(text, integer ? QStringLiteral("0") : QString::fromUtf8(item.text));
    }
}

TEST_F(DialogTest, TabOrderIsTemplateOrderAndFocusStartsAtTheFirstTabStop) {
    // The first id is repeated at the end because the focus chain is a ring: after the last tab
    // stop it comes back to the start.
    const int expected[] = {kWidthId, kPitchId, kApplyId, kTextId, kFreeId, kDrawId, kWidthId};
    EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(kWidthId));
    QWidget* w = WidgetOf(dlg.FindControl(kWidthId));
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        // The chain also runs through widgets that Tab skips, such as labels, so the walk goes on
        // until it meets one whose policy includes TabFocus.
        do {
            w = w->nextInFocusChain();
        } while (w != nullptr && (w->focusPolicy() & Qt::TabFocus) == 0);
        EXPECT_EQ(w, WidgetOf(dlg.FindControl(expected[i]))) << "tab stop " << i;
    }
}

TEST_F(DialogTest, StaticsTakeNoFocusAndButtonsAreNeverDefault) {
    for (const plat::ControlTemplate& item : kTestControls) {
        if (item.id == plat::kNoControlId) continue;
        QWidget* w = WidgetOf(dlg.FindControl(item.id));
        if (item.controlClass == plat::ControlClass::Static) {
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
        }
        // Qt makes push buttons in a QDialog autoDefault unless told otherwise, and a default
        // button would take the Enter key pressed in an edit field. The Enter tests below rely on
        // that key accepting the dialog instead.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_FALSE(button->isDefault());
            EXPECT_FALSE(button->autoDefault());
        }
    }
}

TEST_F(DialogTest, FirstSizeNotificationComesBeforeInitialisation) {
    EXPECT_EQ(dlg.initCalls, 1);
    // Fatal because sizes[0] is read next. The client rectangle gives the expected width and
    // height, so the first notification must already carry the final size.
    ASSERT_GE(dlg.sizesBeforeInit, 1u);
    const plat::Rect client = dlg.GetClientRect();
    EXPECT_EQ(dlg.sizes[0].kind, plat::kSizeRestored);
    EXPECT_EQ(dlg.sizes[0].cx, client.Width());
    EXPECT_EQ(dlg.sizes[0].cy, client.Height());
    PumpEvents();
    EXPECT_EQ(dlg.sizes.size(), 1u) << "showing the dialog repeats no notification";
}

TEST_F(DialogTest, MinimiseAndRestoreDeliverSizeNotifications) {
    // Taken before minimising, since GetClientRect is empty while the dialog is minimised and the
    // restored size has to be compared with the original.
    const plat::Rect client = dlg.GetClientRect();
    dlg.sizes.clear();
    DialogWidget()->showMinimized();
    PumpEvents();
    ASSERT_FALSE(dlg.sizes.empty());
    EXPECT_EQ(dlg.sizes.back().kind, plat::kSizeMinimized);
    EXPECT_EQ(dlg.sizes.back().cx, 0);
    EXPECT_EQ(dlg.sizes.back().cy, 0);
    EXPECT_TRUE(dlg.GetClientRect().IsEmpty());

    DialogWidget()->showNormal();
    PumpEvents();
    // One notification for minimising and one for restoring at least. Only the last is examined,
    // which leaves room for extra ones from the window system.
    ASSERT_GE(dlg.sizes.size(), 2u);
    EXPECT_EQ(dlg.sizes.back().kind, plat::kSizeRestored);
    EXPECT_EQ(dlg.sizes.back().cx, client.Width());
    EXPECT_EQ(dlg.sizes.back().cy, client.Height());
    EXPECT_EQ(dlg.GetClientRect(), client);
}

TEST_F(DialogTest, FrameHasCaptionMinimiseAndCloseButNoMaximise) {
    // These are the flags requested from Qt; what a window manager actually draws is not tested.
    const Qt::WindowFlags flags = DialogWidget()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(DialogWidget()->windowTitle(), QStringLiteral("시험 대화상자"));
}

TEST_F(DialogTest, ButtonClicksReachTheMessageTable) {
    QTest::mouseClick(Button(kApplyId), Qt::LeftButton);
    QTest::mouseClick(Button(kDrawId), Qt::LeftButton);
    // The handlers append their ids, so this checks the order as well as the delivery. Neither
    // command ends the dialog.
    EXPECT_EQ(dlg.clicks, (std::vector<int>{kApplyId, kDrawId}));
    EXPECT_FALSE(dlg.IsEnded());
}

// Takes the fields as parameters because the modal tests use it on a dialog of their own, outside
// the fixture. The values meet the range rules, width 0 to 1280 and pitch 1 to 10. setText leaves
// the focus alone, so callers place it themselves.
void FillValid(QLineEdit* width, QLineEdit* pitch, QLineEdit* text, QLineEdit* free) {
    width->setText("128");
    pitch->setText("4");
    text->setText("가");
    free->setText("-3");
}

TEST_F(DialogTest, EnterInAnEditAcceptsWhenTheFieldsRead) {
    FillValid(Edit(kWidthId), Edit(kPitchId), Edit(kTextId), Edit(kFreeId));
    Edit(kTextId)->setFocus();
    QTest::keyClick(Edit(kTextId), Qt::Key_Return);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdOk);
    EXPECT_EQ(dlg.m_width, 128);
    EXPECT_EQ(dlg.m_free, -3);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(DialogWidget()->isVisible());
}

TEST_F(DialogTest, EnterWithAnInvalidFieldShowsTheMessageAndStays) {
    FillValid(Edit(kWidthId), Edit(kPitchId), Edit(kTextId), Edit(kFreeId));
    // 11 is just past the upper limit of 10. The focus starts in the width field, so finding it in
    // the pitch field afterwards shows that the failed read moved it. Key_Enter is the keypad's
    // key; the previous test uses Key_Return.
    Edit(kPitchId)->setText("11");
    Edit(kWidthId)->setFocus();
    QTest::keyClick(Edit(kWidthId), Qt::Key_Enter);
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "1에서 10 사이의 정수를 입력하십시오.");
    EXPECT_EQ(dlg.FocusedControl(), dlg.FindControl(kPitchId));
    EXPECT_TRUE(DialogWidget()->isVisible());
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksItInsteadOfAccepting) {
    FillValid(Edit(kWidthId), Edit(kPitchId), Edit(kTextId), Edit(kFreeId));
    Button(kDrawId)->setFocus();
    ASSERT_EQ(dlg.FocusedControl(), dlg.FindControl(kDrawId));
    QTest::keyClick(Button(kDrawId), Qt::Key_Return);
    EXPECT_EQ(dlg.clicks, std::vector<int>{kDrawId});
    EXPECT_FALSE(dlg.IsEnded());
    // The field says "128" while the member still holds its initial 0, so Enter on a button starts
    // no read.
    EXPECT_EQ(dlg.m_width, 0) << "the fields were not read";
}

TEST_F(DialogTest, EscapeCancelsWithoutReading) {
    // This text would fail an integer read and bring up a message, so the empty message list below
    // proves that cancelling skips the read.
    Edit(kWidthId)->setText("not a number");
    QTest::keyClick(Edit(kWidthId), Qt::Key_Escape);
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdCancel);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DialogTest, TheCloseBoxCancels) {
    Edit(kWidthId)->setText("");
    DialogWidget()->close();
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.Result(), plat::kIdCancel);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(DialogWidget()->isVisible());
}

TEST_F(DialogTest, F1GivesTheHelpCommandToTheApplication) {
    std::unique_ptr<plat::Application> app;
    // Only one application object may exist, so one is made just when the test program has none,
    // and it goes away with the test. It has to exist before the key press, since its command
    // table answers the help command.
    if (plat::Application::Current() == nullptr) app = std::make_unique<plat::Application>();
    QTest::keyClick(Edit(kWidthId), Qt::Key_F1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::kNoHelpMessage);
    EXPECT_FALSE(dlg.IsEnded());
}

TEST_F(DialogTest, BigAndSmallIconsComeFromTheTextArt) {
    // The flag picks the slot: true sets the big icon, false the small one. Both land in the same
    // QIcon, which is then asked for each size.
    dlg.SetIcon(plat::FindIcon(kTestIconId), true);
    dlg.SetIcon(plat::FindIcon(kTestIconId), false);
    const QIcon icon = DialogWidget()->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(24, 4)));
    EXPECT_TRUE(sizes.contains(QSize(12, 2)));

    const QImage big = icon.pixmap(QSize(24, 4)).toImage().convertToFormat(QImage::Format_ARGB32);
    // The palette keeps red in its lowest byte, whereas Qt's pixel values keep blue there, so the
    // conversion must swap the two. qRgb also sets alpha to 0xFF, so equality proves the pixel
    // opaque as well.
    EXPECT_EQ(big.pixel(0, 0), qRgb(0xFF, 0, 0));  // palette 1 is 0x0000FF, red
    EXPECT_EQ(big.pixel(0, 3), qRgb(0, 0xFF, 0));
    EXPECT_EQ(qAlpha(big.pixel(1, 1)), 0) << "'.' is transparent";
    const QImage small = icon.pixmap(QSize(12, 2)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(small.pixel(0, 0), qRgb(0, 0, 0xFF));
    EXPECT_EQ(qAlpha(small.pixel(1, 0)), 0);
}

TEST(DialogModal, ModalRunEndsOnEscapeAndTakesTheWindowsAlong) {
    // Declared first so that it is destroyed last, after the dialog that uses it.
    plat::qt::Backend backend;
    ScopedModule module{kTestModule};
    TestDialog dlg;
    // DoModal blocks, so the key press is queued beforehand and runs inside its event loop. The
    // control is looked up only then, when the run has created it; after the run the lookup gives
    // null again.
    QTimer::singleShot(0, [&dlg] {
        QTest::keyClick(WidgetOf(dlg.FindControl(kWidthId)), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdCancel);
    EXPECT_FALSE(dlg.HasNativeWindow());
    EXPECT_EQ(dlg.FindControl(kWidthId), nullptr);
}

TEST(DialogModal, ModalRunEndsOnAcceptWithTheFieldsRead) {
    plat::qt::Backend backend;
    ScopedModule module{kTestModule};
    TestDialog dlg;
    QTimer::singleShot(0, [&dlg] {
        FillValid(ControlWidget<QLineEdit>(dlg, kWidthId), ControlWidget<QLineEdit>(dlg, kPitchId),
                  ControlWidget<QLineEdit>(dlg, kTextId), ControlWidget<QLineEdit>(dlg, kFreeId));
        QTest::keyClick(WidgetOf(dlg.FindControl(kFreeId)), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
    EXPECT_EQ(dlg.m_pitch, 4);
    // FillValid typed "가", whose CP949 bytes are B0 A1. Members stay readable after the run
    // although the controls are gone.
    EXPECT_EQ(dlg.m_text, "\xB0\xA1");
}

TEST(DialogModal, AMissingTemplateFailsTheRun) {
    plat::qt::Backend backend;
    ScopedModule module{kTestModule};
    // kTestModule has no template with this id. DoModal returns without entering a loop, so no
    // timer is needed to end it.
    plat::Dialog dlg(12345);
    EXPECT_EQ(dlg.DoModal(), plat::kDialogFailed);
    EXPECT_FALSE(dlg.HasNativeWindow());
}

}  // namespace
