// Helpers shared by the panel tests: a panel with a headless native window
// (so repaint requests are recorded), and cell-set comparisons.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"

using namespace lcdsim;

using CellSet = std::set<std::pair<int, int>>;

inline CellSet LitCells(const LcdWnd& lcd) {
    CellSet lit;
    for (int y = 0; y < lcd.Rows(); ++y)
        for (int x = 0; x < lcd.Cols(); ++x)
            if (lcd.CellAt(x, y) == 1) lit.insert({x, y});
    return lit;
}

// A default panel (256 by 128 at pitch 2) shown in a headless window as
// large as its grid; repaint requests gather in its update area.
struct WindowedPanel {
    WindowedPanel() {
        backend.CreateTopLevel(lcd, {0, 0, kDefaultCols * kDefaultDotSize + 1,
                                     kDefaultRows * kDefaultDotSize + 1});
        Settle();
    }
    // Delivers what is pending, so the next requests start from nothing.
    void Settle() { backend.RunPendingPaints(); }
    std::vector<plat::Rect> Pending() const { return lcd.PendingUpdate().Rects(); }

    plat::HeadlessBackend backend;
    LcdWnd lcd;
};
