/*
 * Paints a panel through a backend of its own: the constructor creates the native side,
 * invalidates it and runs the paints before returning. The panel is held by reference, so it must
 * outlive this object, whose destructor detaches it.
 */
#include "formats/panel_picture.h"

namespace lcdsim::formats {

std::int64_t PictureWidth(const LcdWnd& lcd) { return std::int64_t{lcd.Cols()} * lcd.DotSize() + 1; }

std::int64_t PictureHeight(const LcdWnd& lcd) { return std::int64_t{lcd.Rows()} * lcd.DotSize() + 1; }

PanelPicture::PanelPicture(LcdWnd& lcd) : m_lcd(lcd) {
    // The panel keeps 32-bit pixel coordinates for every matrix it holds.
    const plat::Rect client{0, 0, static_cast<std::int32_t>(PictureWidth(lcd)),
                            static_cast<std::int32_t>(PictureHeight(lcd))};
    m_backend.CreateTopLevel(m_lcd, client);
    m_lcd.Invalidate(true);
    m_backend.RunPendingPaints();
}

PanelPicture::~PanelPicture() { m_lcd.DetachNative(); }

}  // namespace formats
