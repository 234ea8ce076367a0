#include "lcd_wnd/offscreen_dc.h"

#include <cassert>

namespace lcdsim {

OffscreenDC::OffscreenDC(plat::DrawContext* target, plat::Rect area) {
    assert(target != nullptr && "OffscreenDC needs a target");
    m_target = target;
    m_offscreen = !target->IsPrinting();
    if (m_offscreen) {
        m_area = area;
        CreateCompatibleContext(target);
        // A bitmap that cannot be had leaves the stock 1 by 1 one selected:
        // drawing is lost, nothing is reached out of bounds.
        if (m_buffer.CreateCompatibleBitmap(target, area.Width(), area.Height()))
            m_savedBitmap = SelectObject(&m_buffer);
        SetWindowOrigin(area.left, area.top);
    } else {
        Borrow(*target);
    }
}

OffscreenDC::~OffscreenDC() {
    if (m_offscreen) {
        m_target->BlockTransfer(m_area.left, m_area.top, m_area.Width(), m_area.Height(), this,
                                m_area.left, m_area.top, plat::kSourceCopy);
        if (m_savedBitmap != nullptr) SelectObject(m_savedBitmap);
        m_buffer.DeleteObject();
    } else {
        HandBack();
    }
}

}  // namespace lcdsim
