// Child windows through the Qt backend: geometry, gathered repaints and the
// pixels the screen shows.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/application.h"
#include "platform/draw_objects.h"
#include "tests/gui/platform_test_dialog.h"

using namespace lcdsim;

namespace {

using namespace guitest;

// Records each paint: how many, the area it was clipped to, and whether the
// background was erased; it fills its whole client area with `fill`.
class RecordingWindow : public plat::Window {
public:
    int paints = 0;
    int erases = 0;
    plat::Rect bounds;
    std::vector<plat::Rect> clip;
    std::vector<std::pair<unsigned, plat::Size>> sizes;
    plat::Colour fill = plat::Rgb(0xFF, 0, 0);

    void OnPaint() {
        plat::PaintContext dc(this);
        ++paints;
        bounds = dc.PaintedBounds();
        clip = dc.OutputHandle()->clip.rects;
        plat::Brush brush;
        brush.CreateSolidBrush(fill);
        // Fills the whole client area whatever was requested; the context's clip is what limits
        // the change, which the repaint test checks at (399, 299).
        dc.FillRect(GetClientRect(), &brush);
    }
    bool OnEraseBkgnd(plat::DrawContext*) {
        ++erases;
        return true;
    }
    void OnSize(unsigned kind, int cx, int cy) { sizes.push_back({kind, {cx, cy}}); }

    PLAT_DECLARE_MESSAGE_TABLE()
};

PLAT_BEGIN_MESSAGE_TABLE(RecordingWindow, plat::Window)
    plat::OnPaintEntry<&RecordingWindow::OnPaint>(),
    plat::OnEraseBackgroundEntry<&RecordingWindow::OnEraseBkgnd>(),
    plat::OnSizeEntry<&RecordingWindow::OnSize>(),
PLAT_END_MESSAGE_TABLE()

constexpr int kChildId = 0x1234;
constexpr std::uint32_t kPlainChild = plat::kStyleChild | plat::kStyleVisible;
// The frame takes two pixels on each side, so a framed child of 100 by 50 has a client area of 96
// by 46.
constexpr std::uint32_t kFramedChild = kPlainChild | plat::kStyleDialogFrame;

class WindowTest : public DialogTest {
protected:
    // A child in the dialog's client area, painted once and settled.
    void MakeChild(RecordingWindow& w, std::uint32_t style, const plat::Rect& rect) {
        ASSERT_TRUE(w.CreateChild(style, rect, &dlg, kChildId));
        ASSERT_TRUE(PumpUntilPainted(w));
        // The first paint has already been counted, and creation may have sent sizes; clearing
        // both lets a test expect exact counts.
        w.paints = w.erases = 0;
        w.sizes.clear();
    }
};

TEST_F(WindowTest, ChildGeometryInScreenAndClientCoordinates) {
    struct Case {
        std::uint32_t style;
        int border;
    };
    for (const Case c : {Case{kPlainChild, 0}, Case{kFramedChild, 2}}) {
        SCOPED_TRACE(testing::Message() << "border " << c.border);
        RecordingWindow w;
        const plat::Rect rect{10, 20, 110, 70};
        MakeChild(w, c.style, rect);
        EXPECT_EQ(dlg.GetControl(kChildId), &w);
        EXPECT_EQ(w.Parent(), &dlg);

        plat::Rect r = w.GetWindowRect();
        EXPECT_EQ(r.Width(), 100);
        // GetWindowRect answers in screen coordinates, while a child is created and moved in its
        // parent's client coordinates; the conversion makes the two comparable.
        dlg.ScreenToClient(&r);
        EXPECT_EQ(r, rect);
        EXPECT_EQ(w.GetClientRect(), (plat::Rect{0, 0, 100 - 2 * c.border, 50 - 2 * c.border}));
        EXPECT_EQ(w.Screen().Width(), 100 - 2 * c.border);

        // MoveWindow takes a corner and a size, not two corners: 5 + 60 and 6 + 40 give the
        // rectangle {5, 6, 65, 46} expected below.
        w.MoveWindow(5, 6, 60, 40, true);
        r = w.GetWindowRect();
        dlg.ScreenToClient(&r);
        EXPECT_EQ(r, (plat::Rect{5, 6, 65, 46}));
        ASSERT_EQ(w.sizes.size(), 1u);
        EXPECT_EQ(w.sizes[0].first, plat::kSizeRestored);
        EXPECT_EQ(w.sizes[0].second, (plat::Size{60 - 2 * c.border, 40 - 2 * c.border}));
        EXPECT_EQ(w.paints, 0) << "moving only marks the window";
        ASSERT_TRUE(PumpUntilPainted(w));
        EXPECT_EQ(w.paints, 1);
        EXPECT_EQ(w.bounds, w.GetClientRect());
    }
}

TEST_F(WindowTest, ThousandsOfRepaintRequestsEndInOnePaintCoveringThem) {
    RecordingWindow w;
    MakeChild(w, kPlainChild, {0, 0, 400, 300});
    // The first paint was red; switching to blue lets the pixel checks tell this paint from that
    // one.
    w.fill = plat::Rgb(0, 0, 0xFF);
    std::vector<plat::Rect> requested;
    // 5000 scattered 2-by-2 squares in the left 300 by 250 pixels.
    for (int i = 0; i < 5000; ++i) {
        // Both coordinates are even, x up to 298 and y up to 248; i = 1 gives (74, 182). The pairs
        // repeat after 750 steps, the least common multiple of 150 and 125, so duplicate requests
        // are part of the load.
        const int x = (i * 37) % 150 * 2, y = (i * 91) % 125 * 2;
        requested.push_back({x, y, x + 2, y + 2});
        w.InvalidateRect(&requested.back(), true);
    }
    EXPECT_EQ(w.paints, 0) << "nothing is painted while requests come in";
    ASSERT_TRUE(PumpUntilPainted(w));
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(w.erases, 1);
    // The update area has a cap on its rectangles, so it may hold larger ones than were requested;
    // the loop therefore tests for cover, not for equality.
    EXPECT_LE(w.clip.size(), plat::UpdateArea::kMaxRects);
    for (const plat::Rect& r : requested) {
        const bool covered = std::any_of(w.clip.begin(), w.clip.end(),
                                         [&](const plat::Rect& c) { return c.Contains(r); });
        ASSERT_TRUE(covered) << r.left << "," << r.top;
        ASSERT_TRUE(w.bounds.Contains(r));
    }
    // Outside the area awaiting repaint the paint changed nothing.
    EXPECT_NE(w.Screen().At(399, 299), w.fill);
    EXPECT_EQ(w.Screen().At(requested[0].left, requested[0].top), w.fill);
    PumpEvents();
    EXPECT_EQ(w.paints, 1) << "no second paint follows";
}

TEST_F(WindowTest, RequestsFromSeveralTurnsPaintOncePerTurn) {
    RecordingWindow w;
    MakeChild(w, kPlainChild, {0, 0, 100, 100});
    // The count is not reset between turns, so after turn n it must be n. The hundred one-pixel
    // squares of a turn form the row {0, n, 100, n + 1}; were an earlier row still pending, the
    // bounds would start above it.
    for (int turn = 1; turn <= 3; ++turn) {
        for (int i = 0; i < 100; ++i) {
            const plat::Rect r{i, turn, i + 1, turn + 1};
            w.InvalidateRect(&r, false);
        }
        ASSERT_TRUE(PumpUntilPainted(w));
        EXPECT_EQ(w.paints, turn);
        EXPECT_EQ(w.bounds, (plat::Rect{0, turn, 100, turn + 1}));
    }
    EXPECT_EQ(w.erases, 0) << "no request asked for erasing";
}

class PanelTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        plat::Rect frame = dlg.FindControl(kFrameId)->GetWindowRect();
        dlg.ScreenToClient(&frame);
        // A fatal failure in SetUp keeps the test body from running, so the tests may rely on a
        // panel that exists and has been painted.
        ASSERT_TRUE(panel.CreatePanel(frame, &dlg, kChildId));
        ASSERT_TRUE(PumpUntilPainted(panel));
    }

    // Every pixel the screen shows of the panel is our raster's pixel.
    void ExpectScreenShowsRaster() {
        const QImage shown = guitest::GrabClient(panel).convertToFormat(QImage::Format_RGB32);
        const plat::PixelBuffer& raster = panel.Screen();
        ASSERT_EQ(shown.width(), raster.Width());
        ASSERT_EQ(shown.height(), raster.Height());
        int differing = 0;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                if (shown.pixel(x, y) != ToQRgb(raster.At(x, y))) ++differing;
        EXPECT_EQ(differing, 0);
    }

    LcdWnd panel;
};

TEST_F(PanelTest, TheScreenShowsTheRastersPixels) {
    ExpectScreenShowsRaster();
    EXPECT_EQ(panel.Screen().At(0, 0), panel.GridColor());
    EXPECT_EQ(panel.Screen().At(1, 1), panel.BackColor());

    panel.DrawCircle(30, 40, 30);
    panel.DrawLine(30, 40, 120, 40);
    ASSERT_TRUE(PumpUntilPainted(panel));
    // At pitch 2 a cell is one line pixel and one inside pixel, so cell (30, 40), where the line
    // begins, shows at pixel (61, 81).
    EXPECT_EQ(panel.Screen().At(30 * 2 + 1, 40 * 2 + 1), panel.DotColor());
    ExpectScreenShowsRaster();
}

TEST_F(PanelTest, ADrawingCommandEndsInOnePaint) {
    const int before = panel.PaintCount();
    panel.DrawCircle(60, 60, 50);
    panel.DrawLine(0, 0, 255, 127);
    EXPECT_EQ(panel.PaintCount(), before);
    ASSERT_TRUE(PumpUntilPainted(panel));
    EXPECT_EQ(panel.PaintCount(), before + 1);
    PumpEvents();
    EXPECT_EQ(panel.PaintCount(), before + 1);
}

TEST_F(PanelTest, ThePanelGoesWithItsDialog) {
    dlg.DestroyWindow();
    // `panel` is a member of the fixture and outlives its native window, which Qt destroys along
    // with the dialog's.
    EXPECT_FALSE(panel.HasNativeWindow());
    EXPECT_EQ(plat::qt::WidgetOf(panel), nullptr);
    panel.SetDot(3, 3);  // changes the cell; the repaint request does nothing
    EXPECT_EQ(panel.CellAt(3, 3), 1);
    EXPECT_TRUE(panel.PendingUpdate().IsEmpty());
}

TEST_F(PanelTest, TheMainWindowSlotIsClearedWhenThatWindowGoes) {
    std::unique_ptr<plat::Application> own;
    if (plat::Application::Current() == nullptr) own = std::make_unique<plat::Application>();
    plat::Application* app = plat::Application::Current();
    // Put back on the last line, since an application that was there before this test keeps its
    // slot afterwards.
    plat::Window* before = app->MainWindow();

    app->SetMainWindow(&panel);  // destroyed by Qt, with its parent's widget
    dlg.DestroyWindow();
    EXPECT_EQ(app->MainWindow(), nullptr);

    // The same dialog object can get a new window after DestroyWindow; this time the slot holds
    // the dialog itself rather than its child.
    ASSERT_TRUE(dlg.Create());
    app->SetMainWindow(&dlg);
    dlg.DestroyWindow();
    EXPECT_EQ(app->MainWindow(), nullptr);

    {
        // No DestroyWindow here: leaving the scope destroys the object, and that alone has to
        // clear the slot.
        TestDialog other;
        ASSERT_TRUE(other.Create());
        app->SetMainWindow(&other);
    }
    EXPECT_EQ(app->MainWindow(), nullptr);
    app->SetMainWindow(before);
}

}  // namespace
