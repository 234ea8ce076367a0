// The main dialog right after start-up, and the resources it is built from.
#include <QIcon>
#include <algorithm>
#include <set>

#include "cells/demo.h"
#include "tests/gui/simulator_fixture.h"

using namespace lcdsim;

namespace simtest {
namespace {

using SimulatorStartUp = SimulatorDialogTest;

TEST_F(SimulatorStartUp, FieldsShowWidthHeightPitchAndZerosElsewhere) {
    for (int id : kFieldsInExchangeOrder) {
        // The text field starts empty, while the fields not named here start at "0", the text of a
        // number that is zero.
        const char* expected = id == IDC_WIDTH ? "128" : id == IDC_HEIGHT ? "64"
                             : id == IDC_GAP   ? "4"   : id == IDC_TEXT   ? ""
                                               : "0";
        EXPECT_EQ(Text(id), expected) << "field " << id;
    }
    // The members are compared as well as the controls' texts because the two are held separately:
    // a start-up that filled only one side would pass either the loop above or this line, but not
    // both.
    EXPECT_EQ(Members(), (DialogMembers{128, 64, 4, 0, 0, "", 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SimulatorStartUp, PanelKeepsItsOwnMatrixWithTheDemonstration) {
    LcdWnd expected;
    DrawDemoTexts(expected);
    DrawDemoFigures(expected);
    const PanelState shown = StateOf(Panel());
    // The fields say 128 by 64 at pitch 4, yet the panel has 256 columns, 128 rows and dot size 2:
    // start-up does not apply the fields to the panel. The expected panel is given no size either,
    // so the comparison rests on LcdWnd's own starting matrix.
    EXPECT_EQ(shown.rows, 128);
    EXPECT_EQ(shown.cols, 256);
    EXPECT_EQ(shown.dotSize, 2);
    // Texts before figures: the glyphs are plotted opaquely, so drawn the
    // other way round they would erase the circle where it crosses them.
    EXPECT_TRUE(SamePanel(shown, StateOf(expected)));
}

TEST_F(SimulatorStartUp, DemonstrationLiesWhereItShould) {
    const LcdWnd& lcd = Panel();
    // Ranges are half open and the scan stops at the first lit cell: litIn(240, 256, 0, 16) looks
    // at columns 240 to 255 and rows 0 to 15.
    auto litIn = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (lcd.CellAt(x, y) == 1) return true;
        return false;
    };
    EXPECT_TRUE(litIn(240, 256, 0, 16)) << "the Korean line reaches the last columns";
    // An ASCII glyph is 8 columns wide, so the last of 32 starts at 31 * 8 = 248 and ends at
    // column 255.
    EXPECT_TRUE(litIn(248, 256, 16, 32)) << "32 ASCII characters fill the second line";
    // The leftmost, rightmost, top and bottom cells of a circle around (30, 40) with radius 30.
    // Its top at row 10 lies among the text rows, so this also depends on the figures being drawn
    // after the texts.
    for (auto [x, y] : {std::pair{0, 40}, {60, 40}, {30, 10}, {30, 70}})
        EXPECT_EQ(lcd.CellAt(x, y), 1) << "circle at " << x << "," << y;
    for (int x = 30; x < 120; ++x) EXPECT_EQ(lcd.CellAt(x, 40), 1) << "line at column " << x;
    EXPECT_EQ(lcd.CellAt(120, 40), 0) << "the line's end cell stays dark";
    EXPECT_FALSE(litIn(0, 256, 71, 128)) << "nothing below the circle";
    // Rows start at 32 to leave out the two text lines of 16 rows each, and columns at 121 because
    // cell 120 has its own check.
    EXPECT_FALSE(litIn(121, 256, 32, 71)) << "nothing right of the line below the texts";
}

TEST_F(SimulatorStartUp, PanelWindowTakesThePlaceholdersPlace) {
    const LcdWnd& lcd = Panel();
    ASSERT_TRUE(lcd.HasNativeWindow());
    EXPECT_EQ(lcd.Id(), IDC_LCD);
    EXPECT_EQ(lcd.Parent(), &dlg);
    EXPECT_EQ(dlg.GetControl(IDC_LCD), &lcd);
    const plat::Window* placeholder = dlg.GetControl(IDC_LCD_FRAME);
    // A null placeholder has to end the test here, since the next check goes through the pointer.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(lcd.GetWindowRect(), placeholder->GetWindowRect());
    // The panel lies over the empty static and shows.
    EXPECT_TRUE(PanelWidget()->isVisible());
    EXPECT_TRUE(PanelWidget()->geometry().intersects(Widget(IDC_LCD_FRAME)->geometry()));
}

TEST_F(SimulatorStartUp, FocusStartsOnTheWidthFieldAndTabFollowsTheTemplate) {
    EXPECT_EQ(FocusedId(), IDC_WIDTH);
    // Focus is already on the width field, so the list begins with the field after it and ends on
    // the width field again: 18 tabs make one full round.
    const std::vector<int> expected = {
        IDC_HEIGHT,  IDC_GAP,     IDC_APPLY,   IDC_INPUT,     IDC_TEXT_X,   IDC_TEXT_Y,
        IDC_TEXT,    IDC_CLEAR,   IDC_LINE_X1, IDC_LINE_Y1,   IDC_LINE_X2,  IDC_LINE_Y2,
        IDC_DRAW_LINE, IDC_CIRCLE_X, IDC_CIRCLE_Y, IDC_CIRCLE_R, IDC_DRAW_CIRCLE, IDC_WIDTH,
    };
    std::vector<int> visited;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        KeyAtFocus(Qt::Key_Tab);
        visited.push_back(FocusedId());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(SimulatorStartUp, CaptionAndIconComeFromTheResources) {
    EXPECT_EQ(DialogWidget()->windowTitle(), QStringLiteral("LCD Simulator"));
    // Compared by address: the dialog must hold the resource itself, not an equal copy.
    EXPECT_EQ(SimulatorDlgAccess::Icon(dlg), &MainFrameIcon());
    const QList<QSize> sizes = DialogWidget()->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32))) << "big icon";
    EXPECT_TRUE(sizes.contains(QSize(16, 16))) << "small icon";
}

TEST(SimulatorResources, DialogTemplateHasItsThirtySixControlsAndNoDefaultButtons) {
    const plat::DialogTemplate& t = MainDialogTemplate();
    EXPECT_EQ(t.id, IDD_MAIN_DIALOG);
    EXPECT_EQ(t.language, plat::kLanguageKorean);
    EXPECT_EQ(t.style, 0x80000000u | 0x10000000u | 0x00C00000u | 0x00080000u | 0x00020000u |
                           0x00000080u | 0x00000040u);
    EXPECT_EQ(t.exStyle, 0x00040000u);
    EXPECT_EQ(t.rect.cx, 363);
    EXPECT_EQ(t.rect.cy, 321);
    ASSERT_EQ(t.controls.size(), 36u);
    std::set<int> ids;
    int labels = 0;
    for (const plat::ControlTemplate& c : t.controls) {
        // Labels share one identifier and would collide in the set, so they are only counted. 17
        // labels and 19 distinct identifiers make up the 36 controls.
        if (c.id == plat::kNoControlId) {
            ++labels;
            continue;
        }
        EXPECT_TRUE(ids.insert(c.id).second) << "identifier " << c.id << " twice";
        if (c.controlClass == plat::ControlClass::Button) {
            EXPECT_EQ(c.style & 0xF, 0u) << "button " << c.id << " is a plain push button";
        }
    }
    EXPECT_EQ(labels, 17);
    EXPECT_EQ(ids.size(), 19u);
    EXPECT_EQ(ids.count(1027), 0u);
    EXPECT_EQ(ids.count(plat::kIdOk) + ids.count(plat::kIdCancel), 0u);
    // std::set keeps its elements sorted, so begin and rbegin give the lowest and the highest
    // identifier.
    EXPECT_EQ(*ids.begin(), IDC_LCD_FRAME);
    EXPECT_EQ(*ids.rbegin(), IDC_DRAW_CIRCLE);
}

TEST(SimulatorResources, IconHasTwoSixteenColourImagesAndTheVersionIsOneZeroZeroOne) {
    const plat::IconResource& icon = MainFrameIcon();
    EXPECT_EQ(icon.id, IDR_MAINFRAME);
    ASSERT_EQ(icon.images.size(), 2u);
    for (const plat::IconImage& image : icon.images) {
        EXPECT_EQ(image.width, image.height);
        // Each character of a row stands for one pixel's colour, so the size of the set is the
        // number of colours in use, with the transparent '.' counted among them.
        std::set<char> used;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) used.insert(image.rows[y][x]);
        EXPECT_GE(used.size(), 6u) << "a picture, not a blank";
        EXPECT_TRUE(used.count('.')) << "with a transparent outline";
    }
    EXPECT_EQ(plat::ImageForSize(&icon, 32)->width, 32);
    EXPECT_EQ(plat::ImageForSize(&icon, 16)->width, 16);

    const plat::VersionRecord& v = SimulatorVersion();
    const std::array<std::uint16_t, 4> expected = {1, 0, 0, 1};
    EXPECT_EQ(v.fileVersion, expected);
    EXPECT_EQ(v.productVersion, expected);
    EXPECT_EQ(v.language, plat::kLanguageKorean);
    EXPECT_STREQ(v.text, "1.0.0.1");
    EXPECT_STREQ(kSimulatorVersionString, "LCD Simulator 1.0.0");

    const plat::ModuleResources& module = SimulatorResources();
    ASSERT_EQ(module.dialogs.size(), 1u);
    EXPECT_EQ(module.dialogs[0], &MainDialogTemplate());
    ASSERT_EQ(module.icons.size(), 1u);
    EXPECT_EQ(module.icons[0], &icon);
    EXPECT_EQ(module.version, &v);
}

}  // namespace
}  // namespace simtest
