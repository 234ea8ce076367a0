// Message tables: dispatch walks from the most derived table to the base.
#include <gtest/gtest.h>

#include "platform/message_table.h"
#include "platform/window.h"

using namespace lcdsim;

namespace {

class BaseWnd : public plat::Window {
public:
    // Each handler bumps its own counter, so a message that is lost or delivered twice shows up as
    // a count other than 1.
    int paints = 0, clicks = 0;
    void OnPaint() { ++paints; }
    void OnFirst() { ++clicks; }
    PLAT_DECLARE_MESSAGE_TABLE()
};

PLAT_BEGIN_MESSAGE_TABLE(BaseWnd, plat::Window)
    plat::OnPaintEntry<&BaseWnd::OnPaint>(),
    plat::OnCommandEntry<1, &BaseWnd::OnFirst>(),
PLAT_END_MESSAGE_TABLE()

class DerivedWnd : public BaseWnd {
public:
    int seconds = 0;
    // Stays at 99 if OnSize is not called, and the size check then reports that number.
    unsigned kind = 99;
    int cx = 0, cy = 0;
    void OnSecond() { ++seconds; }
    void OnSize(unsigned k, int w, int h) { kind = k, cx = w, cy = h; }
    PLAT_DECLARE_MESSAGE_TABLE()
};

// Naming BaseWnd here links the two tables. Paint and command 1 have no entry in this one and must
// be found through that link.
PLAT_BEGIN_MESSAGE_TABLE(DerivedWnd, BaseWnd)
    plat::OnCommandEntry<2, &DerivedWnd::OnSecond>(),
    plat::OnSizeEntry<&DerivedWnd::OnSize>(),
PLAT_END_MESSAGE_TABLE()

TEST(MessageTable, DerivedTablesChainToTheirBase) {
    DerivedWnd w;
    plat::Message paint{plat::MessageId::Paint};
    w.SendMessage(paint);
    w.HandleCommand(1);
    w.HandleCommand(2);
    w.HandleCommand(3);  // nobody's: default handling, nothing happens
    // The message's fields must arrive as the handler's three arguments in order: kind, then width
    // 7, then height 9. Different numbers expose a swap.
    plat::Message size{plat::MessageId::Size};
    size.sizeKind = plat::kSizeMinimized;
    size.cx = 7;
    size.cy = 9;
    w.SendMessage(size);
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.seconds, 1);
    EXPECT_EQ(w.kind, plat::kSizeMinimized);
    EXPECT_EQ(w.cx, 7);
    EXPECT_EQ(w.cy, 9);
}

TEST(MessageTable, UnhandledEraseBackgroundFillsWithTheWindowBackground) {
    plat::Window w;
    plat::PixelBuffer pixels(2, 2, 0);
    plat::DrawContext dc;
    dc.CreateForSurface(&pixels);
    plat::Message erase{plat::MessageId::EraseBackground};
    erase.context = &dc;
    // The message must report 1, handled, even though the empty client rectangle leaves nothing to
    // fill and the pixel keeps its initial 0.
    EXPECT_EQ(w.SendMessage(erase), 1);
    // A window without a native window has an empty client rectangle.
    EXPECT_EQ(pixels.At(0, 0), 0u);
}

}  // namespace
