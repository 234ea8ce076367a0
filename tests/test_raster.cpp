// The software raster behind every drawing context.
#include <gtest/gtest.h>

#include "platform/draw_context.h"

using namespace lcdsim;

namespace {

using plat::Bitmap;
using plat::Brush;
using plat::DrawContext;
using plat::Pen;
using plat::PixelBuffer;
using plat::Rect;

// The pen and the brush both draw in this colour, and Art() compares against it, so a pixel of
// another value, including the 0 of a fresh bitmap, reads as undrawn.
constexpr plat::Colour kInk = 0x0000FF;

// A memory context over a fresh w by h bitmap, all 0.
struct Canvas {
    // The context has to exist before the bitmap can be made compatible with it, and the bitmap
    // has to be selected before drawing can land in it. The pen is selected because LineTo takes
    // none; the brush is not, since FillRect is handed it on each call.
    Canvas(int w, int h) {
        dc.CreateCompatibleContext(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        pen.CreatePen(plat::kPenSolid, 0, kInk);
        dc.SelectObject(&pen);
        brush.CreateSolidBrush(kInk);
    }
    // Members are destroyed in reverse order, the context last, so without this the pen and the
    // bitmap would go while still selected. Putting the stock objects back first lets each be
    // released at once.
    ~Canvas() {
        dc.SelectObject(Pen::Stock());
        dc.SelectObject(Bitmap::Stock());
    }
    // One character per pixel, '#' for ink, '.' otherwise.
    std::vector<std::string> Art() const {
        std::vector<std::string> rows;
        const PixelBuffer& px = *bitmap.Pixels();
        for (int y = 0; y < px.Height(); ++y) {
            std::string row;
            for (int x = 0; x < px.Width(); ++x) row += px.At(x, y) == kInk ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    DrawContext dc;
    Bitmap bitmap;
    Pen pen;
    Brush brush;
};

// The number of rows in `art` also sets the height of the canvas, so a case needs one string per
// pixel row, each five characters wide.
struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    std::vector<std::string> art;
};

// A line covers its start pixel and stops one pixel short of its end.
TEST(Raster, LinesExcludeTheirEndPixel) {
    // The excluded end depends on the direction: from 4 to 0 the pixels 4, 3, 2 and 1 are inked
    // and 0 stays clear, while from 0 to 4 it is 4 that stays clear. A line of zero length
    // therefore inks nothing. In the clipped case both ends lie outside, so the excluded pixel
    // does too and the whole row is inked.
    const LineCase cases[] = {
        {"rightwards", 0, 1, 4, 1, {".....", "####.", "....."}},
        {"leftwards", 4, 1, 0, 1, {".....", ".####", "....."}},
        {"downwards", 2, 0, 2, 3, {"..#..", "..#..", "..#..", "....."}},
        {"upwards", 2, 3, 2, 0, {".....", "..#..", "..#..", "..#.."}},
        {"zero length", 2, 1, 2, 1, {".....", ".....", "....."}},
        {"clipped at both ends", -3, 0, 9, 0, {"#####", ".....", "....."}},
        {"diagonal", 0, 0, 3, 3, {"#....", ".#...", "..#..", "....."}},
    };
    for (const LineCase& c : cases) {
        Canvas canvas(5, static_cast<int>(c.art.size()));
        canvas.dc.MoveTo(c.x0, c.y0);
        canvas.dc.LineTo(c.x1, c.y1);
        EXPECT_EQ(canvas.Art(), c.art) << c.name;
    }
}

TEST(Raster, FillRectExcludesRightAndBottomAndClipsToTheBitmap) {
    Canvas canvas(5, 4);
    // Columns 1-2 and rows 1-2 are inked. The next rectangle reaches far outside, and what remains
    // of it within the bitmap is the single pixel (4, 0).
    canvas.dc.FillRect({1, 1, 3, 3}, &canvas.brush);
    canvas.dc.FillRect({4, -10, 100, 1}, &canvas.brush);
    EXPECT_EQ(canvas.Art(), (std::vector<std::string>{"....#", ".##..", ".##..", "....."}));
    // Coordinates at the limit of the integer range must not wrap round into the bitmap. The
    // rectangle after it has its left edge, 3, beyond its right edge, 2, and has to count as empty
    // rather than be turned round.
    canvas.dc.FillRect({INT32_MIN, INT32_MIN, INT32_MIN + 5, 3}, &canvas.brush);  // nothing visible
    canvas.dc.FillRect({3, 3, 2, 4}, &canvas.brush);                              // empty
    EXPECT_EQ(canvas.Art()[3], ".....");
}

TEST(Raster, WindowOriginShiftsLogicalCoordinates) {
    Canvas canvas(4, 3);
    // The origin is the logical point shown at pixel (0, 0), so logical (11, 21) lands on pixel
    // (1, 1). The call hands back the previous origin, which lets a caller restore it.
    EXPECT_EQ(canvas.dc.SetWindowOrigin(10, 20), (plat::Point{0, 0}));
    canvas.dc.FillRect({11, 21, 13, 22}, &canvas.brush);
    EXPECT_EQ(canvas.Art(), (std::vector<std::string>{"....", ".##.", "...."}));
    EXPECT_EQ(canvas.dc.SetWindowOrigin(0, 0), (plat::Point{10, 20}));
}

TEST(Raster, ClipRectangleLimitsEveryPrimitive) {
    Canvas canvas(6, 3);
    // Columns 2 and 3 stay open. The fill in row 0 and the line in row 2 both span all six
    // columns, so each shows exactly the two that the clip lets through.
    canvas.dc.IntersectClipRect({2, 0, 4, 3});
    canvas.dc.FillRect({0, 0, 6, 1}, &canvas.brush);
    canvas.dc.MoveTo(0, 2);
    canvas.dc.LineTo(6, 2);
    EXPECT_EQ(canvas.Art(), (std::vector<std::string>{"..##..", "......", "..##.."}));
}

TEST(Raster, ClipBoxIsTheBitmapWithinTheClipAreaInLogicalCoordinates) {
    struct Case {
        const char* name;
        plat::Point origin;
        std::vector<Rect> clips;  // logical, applied in order
        Rect box;
    };
    // The box is the overlap of bitmap and clips, moved by the origin: with origin (10, -3) the 6
    // by 4 bitmap spans 10 to 16 and -3 to 1. Clips accumulate, so {1, 1, 5, 4} and then {-5, 2,
    // 2, 9} leave {1, 2, 2, 4}. With no overlap the result is the all-zero rectangle.
    const Case cases[] = {
        {"whole bitmap", {0, 0}, {}, {0, 0, 6, 4}},
        {"shifted by the origin", {10, -3}, {}, {10, -3, 16, 1}},
        {"narrowed", {0, 0}, {{1, 1, 3, 9}}, {1, 1, 3, 4}},
        {"narrowed twice", {0, 0}, {{1, 1, 5, 4}, {-5, 2, 2, 9}}, {1, 2, 2, 4}},
        {"clip outside the bitmap", {0, 0}, {{7, 0, 9, 4}}, {}},
        {"disjoint clips leave nothing", {0, 0}, {{0, 0, 2, 2}, {3, 3, 5, 5}}, {}},
    };
    for (const Case& c : cases) {
        Canvas canvas(6, 4);
        canvas.dc.SetWindowOrigin(c.origin.x, c.origin.y);
        for (const Rect& r : c.clips) canvas.dc.IntersectClipRect(r);
        EXPECT_EQ(canvas.dc.GetClipBox(), c.box) << c.name;
    }
    EXPECT_EQ(DrawContext().GetClipBox(), Rect{}) << "a context with no pixels";
}

TEST(Raster, BlockTransferCopiesWithOriginsAndClipping) {
    Canvas src(3, 2);
    src.dc.FillRect({0, 0, 1, 2}, &src.brush);  // left column inked
    Canvas dst(5, 3);
    // Three columns are asked for at column 3 of a bitmap five wide, so the last is dropped. The
    // inked source column 0 lands in column 3, in rows 1 and 2.
    EXPECT_TRUE(dst.dc.BlockTransfer(3, 1, 3, 2, &src.dc, 0, 0, plat::kSourceCopy));
    EXPECT_EQ(dst.Art(), (std::vector<std::string>{".....", "...#.", "...#."}));
    // Only plain source copy is offered.
    EXPECT_FALSE(dst.dc.BlockTransfer(0, 0, 3, 2, &src.dc, 0, 0, 0x00EE0086));
    // The source's window origin applies to the source coordinates.
    Canvas dst2(3, 2);
    // With this origin logical -1 is source pixel 0, so the copy starts at the inked column again
    // and the picture matches an unshifted copy.
    src.dc.SetWindowOrigin(-1, 0);
    dst2.dc.BlockTransfer(0, 0, 3, 2, &src.dc, -1, 0, plat::kSourceCopy);
    EXPECT_EQ(dst2.Art(), (std::vector<std::string>{"#..", "#.."}));
}

TEST(DrawObjects, ReplacingAnObjectDeletesTheOldOne) {
    // Counts are compared with a starting value because objects made elsewhere may be alive too.
    const int before = plat::LiveObjectCount();
    Pen pen;
    EXPECT_FALSE(pen.HasObject());
    pen.CreatePen(plat::kPenSolid, 0, 1);
    pen.CreatePen(plat::kPenSolid, 0, 2);
    // The second CreatePen released the first pen's object, so one object is left and not two.
    EXPECT_EQ(plat::LiveObjectCount(), before + 1);
    EXPECT_TRUE(pen.DeleteObject());
    EXPECT_FALSE(pen.DeleteObject());
    EXPECT_EQ(plat::LiveObjectCount(), before);
    EXPECT_FALSE(pen.CreatePen(7, 0, 1));  // only solid pens
}

TEST(DrawObjects, SelectObjectReturnsThePreviousOneAndSelectedObjectsOutliveTheirWrapper) {
    const int before = plat::LiveObjectCount();
    DrawContext dc;
    dc.CreateCompatibleContext(nullptr);
    {
        Pen first, second;
        first.CreatePen(plat::kPenSolid, 0, 1);
        second.CreatePen(plat::kPenSolid, 0, 2);
        // The pointers returned are those of the wrappers themselves, with the stock pen standing
        // for a context in which nothing was selected yet.
        EXPECT_EQ(dc.SelectObject(&first), Pen::Stock());
        EXPECT_EQ(dc.SelectObject(&second), &first);
        EXPECT_EQ(dc.SelectObject(&first), &second);
    }  // `first` is still selected: its platform object waits for the context
    // `second` was no longer selected, so its object went with its wrapper; the one still counted
    // belongs to `first`.
    EXPECT_EQ(plat::LiveObjectCount(), before + 1);
    dc.DeleteContext();
    EXPECT_EQ(plat::LiveObjectCount(), before);
}

TEST(DrawObjects, ABitmapIsSelectedInOneContextAtATime) {
    DrawContext a, b;
    a.CreateCompatibleContext(nullptr);
    b.CreateCompatibleContext(nullptr);
    Bitmap bitmap;
    bitmap.CreateCompatibleBitmap(&a, 2, 2);
    EXPECT_EQ(a.SelectObject(&bitmap), Bitmap::Stock());
    // The null result is a refusal: `a` still holds the bitmap. Once `a` takes the stock bitmap
    // back, the same call on `b` succeeds.
    EXPECT_EQ(b.SelectObject(&bitmap), nullptr);
    EXPECT_EQ(a.SelectObject(Bitmap::Stock()), &bitmap);
    EXPECT_EQ(b.SelectObject(&bitmap), Bitmap::Stock());
    // `bitmap` was declared last and is destroyed first, so `b` has to let go of it here.
    b.SelectObject(Bitmap::Stock());
}

TEST(DrawObjects, ANewBitmapIsBlack) {
    DrawContext dc;
    dc.CreateCompatibleContext(nullptr);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Pixels()->At(x, y), 0u);
    // A negative size is refused through the return value.
    EXPECT_FALSE(bitmap.CreateCompatibleBitmap(&dc, -1, 2));
}

}  // namespace
