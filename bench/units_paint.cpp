// Painting units: one full repaint of the panel in the client area the
// dialog gives it, against one plain fill of the same pixels.
#include <memory>

#include "bench/units.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"
#include "platform/pixel_buffer.h"

using namespace lcdsim;

namespace {

// The panel's client area in the dialog (bench_paint.cpp tells why).
constexpr std::int32_t kClientWidth = 631;
constexpr std::int32_t kClientHeight = 413;

struct PaintedPanel {
    PaintedPanel(std::int32_t rows, std::int32_t cols, std::int32_t pitch) {
        lcd.SetMatrix(rows, cols, pitch);
        backend.CreateTopLevel(lcd, {0, 0, kClientWidth, kClientHeight});
        // Every other cell lit: the most runs a matrix can have.
        for (std::int32_t y = 0; y < lcd.Rows(); ++y)
            for (std::int32_t x = (y & 1); x < lcd.Cols(); x += 2) lcd.SetDot(x, y);
        backend.RunPendingPaints();
    }
    plat::HeadlessBackend backend;
    LcdWnd lcd;
};

std::function<std::function<void()>()> Repaint(std::int32_t rows, std::int32_t cols, std::int32_t pitch) {
    return [=] {
        auto panel = std::make_shared<PaintedPanel>(rows, cols, pitch);
        return [panel] {
            panel->lcd.Invalidate();
            panel->backend.RunPendingPaints();
        };
    };
}

}  // namespace

LCDSIM_UNIT({"paint_default", "full repaint, 256 by 128 cells at pitch 2, chequered", 1,
             Repaint(kDefaultRows, kDefaultCols, kDefaultDotSize)});
LCDSIM_UNIT({"paint_pitch1", "full repaint, pitch 1 over the whole client, chequered", 1,
             Repaint(kClientHeight - 1, kClientWidth - 1, 1)});
LCDSIM_UNIT({"fill_default", "plain fill of the panel's client area", 1, [] {
                 auto screen = std::make_shared<plat::PixelBuffer>(kClientWidth, kClientHeight);
                 return [screen, colour = plat::Colour{0}]() mutable {
                     plat::FillClipped(*screen, screen->Bounds(), ++colour, plat::ClipArea{});
                 };
             }});
