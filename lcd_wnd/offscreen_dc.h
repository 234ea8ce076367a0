// A drawing context that stands in for another over a rectangle: drawing
// lands in an off-screen bitmap, and ending the surface copies the bitmap
// to the target in one block. A printing target is drawn on directly.
#pragma once

#include "platform/draw_context.h"
#include "platform/draw_objects.h"
#include "platform/geometry.h"

namespace lcdsim {

class OffscreenDC : public plat::DrawContext {
public:
    // `target` must not be null and must outlive the surface; `area` is in
    // the target's logical coordinates, and so is all drawing on the surface.
    OffscreenDC(plat::DrawContext* target, plat::Rect area);
    ~OffscreenDC() override;
    OffscreenDC(const OffscreenDC&) = delete;
    OffscreenDC& operator=(const OffscreenDC&) = delete;

    plat::DrawContext* Surface() { return this; }
    bool IsOffscreen() const { return m_offscreen; }

private:
    plat::Bitmap m_buffer;
    plat::Bitmap* m_savedBitmap = nullptr;
    plat::DrawContext* m_target = nullptr;
    plat::Rect m_area;
    bool m_offscreen = false;
};

}  // namespace lcdsim
