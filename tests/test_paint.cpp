// The off-screen surface and the panel's painting, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lcd_util/cells.h"
#include "lcd_wnd/offscreen_dc.h"
#include "picture/panel_rows.h"
#include "tests/panel_fixture.h"
#include "platform/draw_context.h"
#include "platform/update_area.h"

using namespace lcdsim;

namespace {

using plat::Colour;
using plat::Rect;

constexpr Colour kGrid = 0x5C5C5C;

Colour Background(const LcdWnd& lcd) { return lcd.BackgroundColour(); }

// The panel painted in a headless window of the given client size.
struct Painted {
    Painted(int rows, int cols, int pitch, int clientW, int clientH) {
        lcd.SetMatrix(rows, cols, pitch);
        backend.CreateTopLevel(lcd, {0, 0, clientW, clientH});
    }
    const plat::PixelBuffer& Paint() {
        lcd.Invalidate(true);
        backend.RunPendingPaints();
        return lcd.Screen();
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
};

TEST(PanelPaint, DefaultGridLinesAndTheUndrawnCorner) {
    Painted p(128, 256, 2, 513, 257);
    const auto& px = p.Paint();
    // 129 horizontal lines over columns 0-511, 257 vertical lines over rows 0-255.
    for (int i = 0; i <= 128; ++i)
        for (int x = 0; x < 512; ++x) ASSERT_EQ(px.At(x, 2 * i), kGrid) << "row line " << i;
    for (int j = 0; j <= 256; ++j)
        for (int y = 0; y < 256; ++y) ASSERT_EQ(px.At(2 * j, y), kGrid) << "column line " << j;
    EXPECT_EQ(px.At(512, 256), Background(p.lcd));
    EXPECT_EQ(px.At(1, 1), Background(p.lcd));
}

TEST(PanelPaint, LitCellsCoverTheirSquareIncludingTopAndLeftGridPixels) {
    Painted p(8, 8, 4, 33, 33);
    p.lcd.SetDot(2, 1);
    p.lcd.SetDot(3, 1);  // a run of two: one bar, no grid inside
    const auto& px = p.Paint();
    const Colour dot = px.At(8, 4);
    EXPECT_NE(dot, kGrid);
    EXPECT_NE(dot, Background(p.lcd));
    for (int y = 4; y < 8; ++y)
        for (int x = 8; x < 16; ++x) EXPECT_EQ(px.At(x, y), dot) << x << "," << y;
    // Bounded by grid on the right and below.
    for (int y = 4; y < 8; ++y) EXPECT_EQ(px.At(16, y), kGrid);
    for (int x = 8; x < 16; ++x) EXPECT_EQ(px.At(x, 8), kGrid);
}

TEST(PanelPaint, PitchOneIsAllGridWithLitCellsAsSinglePixels) {
    Painted p(4, 6, 1, 7, 5);
    p.lcd.SetDot(2, 3);
    const auto& px = p.Paint();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            if (x == 2 && y == 3) continue;
            EXPECT_EQ(px.At(x, y), kGrid);
        }
    EXPECT_NE(px.At(2, 3), kGrid);
}

TEST(PanelPaint, ClientLargerShowsBackgroundAndSmallerCutsTheGrid) {
    Painted large(2, 2, 3, 20, 15);
    const auto& big = large.Paint();
    EXPECT_EQ(big.At(19, 14), Background(large.lcd));
    EXPECT_EQ(big.At(7, 0), Background(large.lcd));  // right of the grid's last column line
    EXPECT_EQ(big.At(6, 5), kGrid);

    Painted small(100, 100, 2, 11, 9);
    const auto& cut = small.Paint();
    EXPECT_EQ(cut.Width(), 11);
    EXPECT_EQ(cut.At(10, 8), kGrid);  // grid goes on to the edge
    EXPECT_EQ(cut.At(9, 7), Background(small.lcd));
}

// The client shows a corner of a matrix many times its size: lit cells
// straddling its right and bottom edges show their visible part, and what
// lies beyond paints nothing (the surface would drop it anyway).
TEST(PanelPaint, AMatrixLargerThanTheClientShowsItsCornerExactly) {
    Painted big(1024, 1280, 10, 25, 17);
    Painted whole(2, 3, 10, 25, 17);  // the same corner as a matrix that ends there
    for (LcdWnd* lcd : {&big.lcd, &whole.lcd}) {
        lcd->SetDot(0, 0);
        lcd->SetDot(2, 1);  // cut by the right edge and the bottom edge
    }
    big.lcd.SetDot(3, 0);
    big.lcd.SetDot(0, 2);
    big.lcd.SetDot(1279, 1023);
    const auto& shown = big.Paint();
    const auto& expected = whole.Paint();
    // The small matrix's grid stops at 30 and 20; compare inside them.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(shown.At(x, y), expected.At(x, y)) << x << "," << y;
    EXPECT_NE(shown.At(24, 16), kGrid);
    EXPECT_NE(shown.At(24, 16), Background(big.lcd));
}

TEST(PanelPaint, OnlyTheRequestedSquareChangesOnTheScreen) {
    Painted p(8, 8, 4, 33, 33);
    p.Paint();
    // Scribble on the screen, then light one cell: the paint recomposes the
    // whole client area but only that cell's square reaches the screen.
    auto& screen = const_cast<plat::PixelBuffer&>(p.lcd.Screen());
    screen.At(30, 30) = 0x00ABCDEF;
    p.lcd.SetDot(1, 1);
    p.backend.RunPendingPaints();
    EXPECT_EQ(p.lcd.Screen().At(30, 30), 0x00ABCDEFu);
    EXPECT_NE(p.lcd.Screen().At(5, 5), Background(p.lcd));
}

TEST(PanelPaint, ThousandsOfChangedCellsEndInOnePaint) {
    Painted p(128, 256, 2, 513, 257);
    p.Paint();
    const int paints = p.lcd.PaintCount();
    for (int y = 0; y < 128; y += 3)
        for (int x = 0; x < 256; x += 2) p.lcd.SetDot(x, y);
    EXPECT_EQ(p.backend.RunPendingPaints(), 1);
    EXPECT_EQ(p.lcd.PaintCount(), paints + 1);
    EXPECT_EQ(p.backend.RunPendingPaints(), 0);
}

TEST(PanelPaint, EraseBackgroundChangesNoPixel) {
    Painted p(4, 4, 2, 9, 9);
    const plat::PixelBuffer before = p.Paint();
    plat::DrawContext dc;
    dc.CreateForSurface(const_cast<plat::PixelBuffer*>(&p.lcd.Screen()));
    plat::Message erase{plat::MessageId::EraseBackground};
    erase.context = &dc;
    EXPECT_EQ(p.lcd.SendMessage(erase), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(p.lcd.Screen().At(x, y), before.At(x, y));
}

// A context that can stand for a printer page.
class TargetContext : public plat::DrawContext {
public:
    using DrawContext::SetPrinting;
};

// A target context over a plain buffer.
struct Target {
    explicit Target(int w, int h) : pixels(w, h, 0x111111) { dc.CreateForSurface(&pixels); }
    plat::PixelBuffer pixels;
    TargetContext dc;
};

TEST(Offscreen, DrawsInTargetCoordinatesAndLandsInOneBlock) {
    Target target(10, 8);
    plat::Brush red;
    red.CreateSolidBrush(0x0000FF);
    {
        OffscreenDC surface(&target.dc, {3, 2, 8, 6});
        EXPECT_TRUE(surface.IsOffscreen());
        surface.FillRect({4, 3, 6, 5}, &red);
        EXPECT_EQ(target.pixels.At(4, 3), 0x111111u);  // nothing reaches the target yet
    }
    EXPECT_EQ(target.pixels.At(4, 3), 0x0000FFu);
    EXPECT_EQ(target.pixels.At(5, 4), 0x0000FFu);
    // Undrawn pixels of the area arrive as the new bitmap held them (black);
    // outside the area the target is untouched.
    EXPECT_EQ(target.pixels.At(3, 2), 0u);
    EXPECT_EQ(target.pixels.At(7, 5), 0u);
    EXPECT_EQ(target.pixels.At(8, 5), 0x111111u);
    EXPECT_EQ(target.pixels.At(2, 2), 0x111111u);
}

TEST(Offscreen, PrintingTargetsAreDrawnOnDirectlyAndKeepTheirHandles) {
    Target target(6, 6);
    target.dc.SetPrinting(true);
    const plat::ContextHandle output = target.dc.OutputHandle();
    const int objects = plat::LiveObjectCount();
    plat::Brush red;
    red.CreateSolidBrush(0x0000FF);
    {
        OffscreenDC surface(&target.dc, {0, 0, 6, 6});
        EXPECT_FALSE(surface.IsOffscreen());
        EXPECT_TRUE(surface.IsPrinting());
        EXPECT_EQ(plat::LiveObjectCount(), objects + 1);  // no bitmap made
        surface.FillRect({1, 1, 2, 2}, &red);
        EXPECT_EQ(target.pixels.At(1, 1), 0x0000FFu);  // at once
    }
    EXPECT_EQ(target.dc.OutputHandle(), output);
    EXPECT_EQ(target.dc.AttributeHandle(), output);
    target.dc.FillRect({2, 2, 3, 3}, &red);  // the target still works
    EXPECT_EQ(target.pixels.At(2, 2), 0x0000FFu);
}

TEST(Offscreen, ReleasesItsBitmapAndContext) {
    Target target(4, 4);
    const int objects = plat::LiveObjectCount();
    { OffscreenDC surface(&target.dc, {0, 0, 4, 4}); }
    EXPECT_EQ(plat::LiveObjectCount(), objects);
}

}  // namespace

namespace {

// Both painters over the same noise, for the comparison below.
plat::PixelBuffer PaintedWith(LcdWnd& lcd, bool plain, const plat::PixelBuffer& noise, plat::Point origin,
                              const plat::ClipArea& clip, const Rect& client) {
    plat::PixelBuffer pixels = noise;
    plat::DrawContext dc;
    dc.CreateForSurface(&pixels, clip);
    dc.SetWindowOrigin(origin.x, origin.y);
    if (plain)
        lcd.PaintPanelPlain(&dc, client);
    else
        lcd.PaintPanel(&dc, client);
    return pixels;
}

}  // namespace

// The row painter against the plain one (background, lines through the pen,
// a square per lit cell) on random matrices, pitches, origins, client areas
// and clip areas of several rectangles, over pixels that start as noise so
// that a pixel wrongly touched or missed shows.
TEST(PanelPaint, RowPainterMatchesThePlainPainter) {
    std::mt19937 random(1203);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int rowPainted = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        LcdWnd lcd;
        const int pitch = trial % 7 == 0 ? 1 + below(40) : 1 + below(10);
        lcd.SetMatrix(below(30), below(40), pitch);
        const int density = below(4);
        for (int y = 0; y < lcd.Rows(); ++y)
            for (int x = 0; x < lcd.Cols(); ++x)
                if (density != 0 && below(density + 1) == 0) lcd.SetDot(x, y);
        const int w = 1 + below(std::min(lcd.Cols() * pitch + 30, 400));
        const int h = 1 + below(std::min(lcd.Rows() * pitch + 30, 300));
        plat::PixelBuffer noise(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) noise.At(x, y) = static_cast<Colour>(random() & 0xFFFFFF);
        const plat::Point origin = trial % 3 == 0 ? plat::Point{below(11) - 5, below(11) - 5} : plat::Point{};
        // The client is mostly the whole surface, as for a window; sometimes
        // smaller or shifted, which the plain painter handles alone.
        Rect client{origin.x, origin.y, origin.x + w, origin.y + h};
        if (trial % 5 == 4) client = {origin.x + below(5), origin.y + below(5), origin.x + below(w + 5), origin.y + below(h + 5)};
        plat::ClipArea clip;
        if (trial % 2 == 1) {
            plat::UpdateArea area;  // keeps its rectangles disjoint
            for (int i = 1 + below(5); i > 0; --i) {
                const int l = below(w), t = below(h);
                area.Add({l, t, l + 1 + below(w - l), t + 1 + below(h - t)}, true);
            }
            clip.limited = true;
            clip.rects = area.Rects();
        }
        plat::DrawContext probe;
        probe.CreateForSurface(&noise, clip);
        probe.SetWindowOrigin(origin.x, origin.y);
        rowPainted += client.Contains(probe.GetClipBox());
        const plat::PixelBuffer fast = PaintedWith(lcd, false, noise, origin, clip, client);
        const plat::PixelBuffer plain = PaintedWith(lcd, true, noise, origin, clip, client);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(fast.At(x, y), plain.At(x, y))
                    << "trial " << trial << ": " << lcd.Rows() << " rows, " << lcd.Cols() << " cols, pitch " << pitch
                    << ", pixel " << x << "," << y;
    }
    EXPECT_GT(rowPainted, 1000);  // most trials take the row painter
}

// The row painter's AVX2 loops against its SSE2 ones (the same where the
// processor lacks AVX2), at the pitches that have their own loops, on rows
// long enough for every grouping and its leftover and on cells holding
// other values than 0 and 1, which both must show dark. The comparison with
// the plain painter above runs with the best loops; this carries it over to
// the others.
TEST(PanelPaint, RowPainterLoopsAgreeWhateverTheProcessorOffers) {
    std::mt19937 random(4711);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 400; ++trial) {
        const int rows = 1 + below(12), cols = below(100), pitch = 1 + below(2);
        Cell** cells = AllocCells(rows, cols);
        ASSERT_NE(cells, nullptr);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const int r = below(8);
                cells[y][x] = static_cast<Cell>(r < 4 ? 1 : r < 7 ? 0 : 2 + below(254));
            }
        const PanelRows panel{cells, rows, cols, pitch, 0xB8C890, kGrid, 0x162012};
        const int w = cols * pitch + 1 + below(8), h = rows * pitch + 1 + below(4);
        plat::PixelBuffer noise(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) noise.At(x, y) = static_cast<Colour>(random() & 0xFFFFFF);
        const plat::Point origin{below(5) - 2, below(5) - 2};
        const int l = below(w), t = below(h);
        const Rect part{l + origin.x, t + origin.y, l + 1 + below(w - l) + origin.x, t + 1 + below(h - t) + origin.y};
        plat::PixelBuffer best = noise, baseline = noise;
        PaintPanelRows(panel, best, origin, part, RowSimd::kBest);
        PaintPanelRows(panel, baseline, origin, part, RowSimd::kBaseline);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(best.At(x, y), baseline.At(x, y)) << "trial " << trial << ": " << rows << " rows, " << cols
                                                            << " cols, pitch " << pitch << ", pixel " << x << "," << y;
        FreeCells(cells, rows);
    }
}
