// The panel as its window paints it.
#pragma once

#include <cstdint>

#include "lcd_wnd/lcd_wnd.h"
#include "platform/headless.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::formats {

// Columns * pitch + 1 by rows * pitch + 1: the grid and its closing lines.
// Every matrix the dialog can make is painted; the largest, 1280 by 1024
// cells at pitch 10, is 12801 by 10241 pixels and needs about 1 GB while
// painting (the window's pixels and its off-screen surface).
std::int64_t PictureWidth(const LcdWnd& lcd);
std::int64_t PictureHeight(const LcdWnd& lcd);

// For as long as it lives, gives `lcd` a headless native window sized to
// its grid and paints it once through OnPaint.
class PanelPicture {
public:
    explicit PanelPicture(LcdWnd& lcd);
    ~PanelPicture();
    PanelPicture(const PanelPicture&) = delete;
    PanelPicture& operator=(const PanelPicture&) = delete;

    const plat::PixelBuffer& Pixels() const { return m_lcd.Screen(); }

private:
    plat::HeadlessBackend m_backend;
    LcdWnd& m_lcd;
};

}  // namespace formats
