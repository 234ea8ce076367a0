// The panel's picture as its window paints it, painted without a window.
#pragma once

#include <cstdint>

#include "cells/cell_model.h"
#include "picture/look.h"
#include "picture/picture.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::formats {

// Columns * pitch + 1 by rows * pitch + 1 (picture/picture.h).
using lcdsim::PictureHeight;
using lcdsim::PictureWidth;

// The whole picture of the cells, painted once: in `look`, by default the
// window's own colours; a panel window (anything with a PanelLook(), as
// LcdWnd has) in its colours as they are now. Only reads the cells.
class PanelPicture {
public:
    explicit PanelPicture(const CellModel& cells, const Look& look = kWindowLook)
        : m_pixels(PaintPicture(cells, look)) {}
    template <class Window>
        requires requires(const Window& w) { w.PanelLook(); }
    explicit PanelPicture(const Window& window) : PanelPicture(window, window.PanelLook()) {}

    const plat::PixelBuffer& Pixels() const { return m_pixels; }

private:
    plat::PixelBuffer m_pixels;
};

}  // namespace lcdsim::formats
