// What the panel shows on the screen, grabbed from its widget and checked
// pixel for pixel against the painting rules; and the panel's size as the
// dialog is minimised and restored.
#include <QImage>

#include "tests/gui/simulator_fixture.h"

using namespace lcdsim;

namespace simtest {
namespace {

constexpr plat::Colour kGrid = 0x5C5C5C;

// The colour the rules give pixel (x, y) of the panel's client area: a lit
// cell covers its square; grid line i of the rows lies at pixel row i*p over
// columns 0 to W-1, grid line j of the columns at pixel column j*p over rows
// 0 to H-1; everything else is background.
plat::Colour Expected(const LcdWnd& lcd, int x, int y) {
    const int p = lcd.DotSize();
    const int w = lcd.Cols() * p;
    const int h = lcd.Rows() * p;
    if (x < w && y < h && lcd.CellAt(x / p, y / p) == 1) return lcd.DotColor();
    const bool onRowLine = y % p == 0 && y <= h && x < w;
    const bool onColumnLine = x % p == 0 && x <= w && y < h;
    return onRowLine || onColumnLine ? kGrid : lcd.BackColor();
}

class SimulatorPanelOnScreen : public SimulatorDialogTest {
protected:
    // The panel's client area as its widget shows it.
    QImage GrabClient() const {
        return guitest::GrabClient(Panel()).convertToFormat(QImage::Format_RGB32);
    }

    // Compares every pixel; reports the first few that differ.
    void ExpectFollowsTheRules() {
        ASSERT_TRUE(Settle());
        const QImage shown = GrabClient();
        const plat::Rect client = Panel().GetClientRect();
        ASSERT_EQ(shown.width(), client.Width());
        ASSERT_EQ(shown.height(), client.Height());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb want = guitest::ToQRgb(Expected(Panel(), x, y));
                const QRgb got = shown.pixel(x, y) | 0xFF000000u;
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": shown " << std::hex << got
                                  << ", rules say " << want;
            }
        EXPECT_EQ(wrong, 0);
    }

    void ApplyMatrix(const char* width, const char* height, const char* pitch) {
        Type(IDC_WIDTH, width);
        Type(IDC_HEIGHT, height);
        Type(IDC_GAP, pitch);
        Press(IDC_APPLY);
    }

    QSize DialogClient() const { return DialogWidget()->size(); }
};

TEST_F(SimulatorPanelOnScreen, StartUpPictureWithBackgroundRightOfAndBelowTheGrid) {
    EXPECT_EQ(Panel().GridColor(), kGrid);
    EXPECT_NE(Panel().DotColor(), kGrid);
    EXPECT_NE(Panel().DotColor(), Panel().BackColor());
    const plat::Rect client = Panel().GetClientRect();
    ASSERT_GT(client.Width(), 513) << "this client is larger than the grid";
    ASSERT_GT(client.Height(), 257);
    ExpectFollowsTheRules();
    const QImage shown = GrabClient();
    EXPECT_EQ(shown.pixel(512, 256) | 0xFF000000u, guitest::ToQRgb(Panel().BackColor()))
        << "the grid's far corner stays undrawn";
    EXPECT_EQ(shown.pixel(511, 256) | 0xFF000000u, guitest::ToQRgb(kGrid));
    EXPECT_EQ(shown.pixel(512, 255) | 0xFF000000u, guitest::ToQRgb(kGrid));
}

TEST_F(SimulatorPanelOnScreen, GridLargerThanTheClientIsCutAtItsEdge) {
    ApplyMatrix("300", "200", "4");
    Type(IDC_LINE_X1, "0");
    Type(IDC_LINE_Y1, "0");
    Type(IDC_LINE_X2, "300");
    Type(IDC_LINE_Y2, "200");
    Press(IDC_DRAW_LINE);
    Type(IDC_TEXT_X, "100");
    Type(IDC_TEXT_Y, "20");
    Type(IDC_TEXT, "날아간새 1234");
    Press(IDC_INPUT);
    const plat::Rect client = Panel().GetClientRect();
    ASSERT_LT(client.Width(), 1201);
    ASSERT_LT(client.Height(), 801);
    ExpectFollowsTheRules();
}

TEST_F(SimulatorPanelOnScreen, PitchOneShowsLitCellsAsSinglePixelsOnGrey) {
    ApplyMatrix("200", "100", "1");
    Type(IDC_CIRCLE_X, "100");
    Type(IDC_CIRCLE_Y, "50");
    Type(IDC_CIRCLE_R, "40");
    Press(IDC_DRAW_CIRCLE);
    ExpectFollowsTheRules();
}

TEST_F(SimulatorPanelOnScreen, ClearedPanelAtTheLargestPitch) {
    ApplyMatrix("40", "20", "10");
    Type(IDC_TEXT, "A");
    Press(IDC_INPUT);
    ExpectFollowsTheRules();
    Press(IDC_CLEAR);
    ExpectFollowsTheRules();
}

using SimulatorMinimiseRestore = SimulatorPanelOnScreen;

TEST_F(SimulatorMinimiseRestore, PanelSpansTheClientLessFortyAndVanishesWhileMinimised) {
    const QRect placeholder = Widget(IDC_LCD_FRAME)->geometry();
    EXPECT_EQ(PanelWidget()->geometry(), placeholder) << "until the first restore";

    DialogWidget()->showMinimized();
    guitest::PumpEvents();
    EXPECT_EQ(PanelWidget()->width(), 0);
    EXPECT_EQ(PanelWidget()->height(), 0);
    EXPECT_TRUE(Panel().GetClientRect().IsEmpty());

    DialogWidget()->showNormal();
    guitest::PumpEvents();
    const QSize client = DialogClient();
    EXPECT_EQ(PanelWidget()->geometry(), QRect(0, 0, client.width(), client.height() - 40));
    ExpectFollowsTheRules();

    // Drawing goes on at the new size.
    Type(IDC_CIRCLE_X, "200");
    Type(IDC_CIRCLE_Y, "100");
    Type(IDC_CIRCLE_R, "50");
    Press(IDC_DRAW_CIRCLE);
    ExpectFollowsTheRules();
}

}  // namespace
}  // namespace simtest
