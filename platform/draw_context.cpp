/*
 * Draws lines, fills and block copies into a pixel buffer, either the selected bitmap's or a
 * surface supplied by the caller. Drawing calls take logical coordinates, subtract the window
 * origin in 64 bits, saturate to 32 and pass through clipped fill and copy routines; the clip is
 * held in device coordinates. The tools, origin, position and clip sit in one ContextData, which a
 * context owns or borrows. Until it is created or borrowed, calls do nothing or return empty
 * values.
 */
#include "platform/draw_context.h"

#include <cstdlib>

namespace lcdsim::plat {

namespace {
// Stock objects are shared by every thread and never deleted: their
// selections are not counted (see ReleaseSelection).
void SelectInto(ObjectHandle& slot, ObjectHandle handle) {
    // The old handle is overwritten, not released, so a caller replacing one must save it first,
    // as Swap does.
    slot = handle;
    if (!slot->stock) ++slot->selections;
}

template <class Wrapper>
Wrapper* WrapperOf(ObjectHandle handle) {
    // The cast is unchecked: Wrapper must be the class that belongs to the slot the handle came
    // from.
    return handle != nullptr ? static_cast<Wrapper*>(handle->wrapper) : nullptr;
}

// Device rectangles are computed in 64 bits and saturated, so that huge
// logical coordinates clip instead of wrapping.
std::int32_t Saturate(std::int64_t v) {
    // For example, a right edge of 2147483647 with origin -10 comes to 2147483657 and is held at
    // 2147483647.
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}
}  // namespace

DrawContext::~DrawContext() { DeleteContext(); }

void DrawContext::DeleteContext() {
    // Borrowed data belongs to another context, so only the pointers are dropped; its selections
    // and memory are left alone.
    if (m_borrowed) {
        HandBack();
        return;
    }
    if (m_output == nullptr) return;
    ReleaseSelection(m_output->pen);
    ReleaseSelection(m_output->brush);
    ReleaseSelection(m_output->bitmap);
    if (m_attrib == m_output) m_attrib = nullptr;
    delete m_output;
    m_output = nullptr;
}

void DrawContext::Borrow(const DrawContext& target) {
    // Frees whatever this context owned before. The data is then shared, not copied: selections,
    // origin and clip changes made here show in the target, which must keep its data until
    // HandBack.
    DeleteContext();
    m_output = target.m_output;
    m_attrib = target.m_attrib;
    m_printing = target.m_printing;
    m_borrowed = true;
}

void DrawContext::HandBack() {
    if (!m_borrowed) return;
    m_output = nullptr;
    m_attrib = nullptr;
    m_borrowed = false;
}

bool DrawContext::CreateCompatibleContext(DrawContext*) {
    // Any earlier data goes first, so a context can be created again. The new one starts with
    // stock objects in all three slots, which is why LineTo can use the pen without a null check.
    DeleteContext();
    m_output = new ContextData;
    m_attrib = m_output;
    SelectInto(m_output->pen, Pen::Stock()->GetHandle());
    SelectInto(m_output->brush, Brush::Stock()->GetHandle());
    SelectInto(m_output->bitmap, Bitmap::Stock()->GetHandle());
    return true;
}

bool DrawContext::CreateForSurface(PixelBuffer* surface, const ClipArea& clip) {
    CreateCompatibleContext(nullptr);
    // The surface takes the place of the stock bitmap, so that selection is given up. The surface
    // is kept as a plain pointer and must outlive its use here, while the clip is copied.
    ReleaseSelection(m_output->bitmap);
    m_output->bitmap = nullptr;
    m_output->surface = surface;
    m_output->clip = clip;
    return true;
}

PixelBuffer* DrawContext::Pixels() const {
    if (m_output == nullptr) return nullptr;
    if (m_output->surface != nullptr) return m_output->surface;
    return m_output->bitmap != nullptr ? &m_output->bitmap->pixels : nullptr;
}

ObjectHandle DrawContext::Swap(ObjectHandle& slot, ObjectHandle replacement) {
    ObjectHandle previous = slot;
    // The new object is counted before the old one is released. Selecting the object already in
    // the slot takes its count from 1 to 2 and back to 1, never through 0.
    SelectInto(slot, replacement);
    // The previous object stays alive for the caller's wrapper unless a
    // delete was waiting for it.
    ReleaseSelection(previous);
    return previous;
}

Pen* DrawContext::SelectObject(Pen* pen) {
    if (m_output == nullptr || pen == nullptr || pen->GetHandle() == nullptr) return nullptr;
    ObjectHandle previous = m_output->pen;
    // Read before Swap, because releasing the last selection may free an object whose delete was
    // waiting.
    Pen* previousWrapper = WrapperOf<Pen>(previous);
    Swap(m_output->pen, pen->GetHandle());
    return previousWrapper;
}

Brush* DrawContext::SelectObject(Brush* brush) {
    if (m_output == nullptr || brush == nullptr || brush->GetHandle() == nullptr) return nullptr;
    Brush* previousWrapper = WrapperOf<Brush>(m_output->brush);
    Swap(m_output->brush, brush->GetHandle());
    return previousWrapper;
}

Bitmap* DrawContext::SelectObject(Bitmap* bitmap) {
    // Only memory contexts hold a bitmap; a bitmap is in one context at a time.
    if (m_output == nullptr || m_output->surface != nullptr || bitmap == nullptr ||
        bitmap->GetHandle() == nullptr)
        return nullptr;
    ObjectHandle handle = bitmap->GetHandle();
    // A counted bitmap is refused if another context holds it, but selecting this context's own
    // bitmap again is allowed. Stock bitmaps are exempt.
    if (handle->selections > 0 && !handle->stock && handle != m_output->bitmap) return nullptr;
    Bitmap* previousWrapper = WrapperOf<Bitmap>(m_output->bitmap);
    Swap(m_output->bitmap, handle);
    return previousWrapper;
}

Point DrawContext::SetWindowOrigin(std::int32_t x, std::int32_t y) {
    if (m_output == nullptr) return {};
    const Point previous = m_output->origin;
    // With origin (90, 40), logical (100, 50) lands on device pixel (10, 10). An existing clip
    // stays on the same device pixels when the origin changes.
    m_output->origin = {x, y};
    return previous;
}

Point DrawContext::GetWindowOrigin() const {
    return m_output != nullptr ? m_output->origin : Point{};
}

void DrawContext::IntersectClipRect(const Rect& rect) {
    if (m_output == nullptr) return;
    const Point o = m_output->origin;
    const Rect device{Saturate(std::int64_t{rect.left} - o.x), Saturate(std::int64_t{rect.top} - o.y),
                      Saturate(std::int64_t{rect.right} - o.x),
                      Saturate(std::int64_t{rect.bottom} - o.y)};
    ClipArea& clip = m_output->clip;
    // An unlimited clip has no rectangle list to narrow, so the first rectangle becomes the whole
    // clip.
    if (!clip.limited) {
        clip.limited = true;
        clip.rects = {device};
        return;
    }
    std::vector<Rect> narrowed;
    for (const Rect& r : clip.rects) {
        const Rect part = Intersect(r, device);
        if (!part.IsEmpty()) narrowed.push_back(part);
    }
    // The list may end up empty while limited stays true, which means nothing can be drawn, not
    // that everything can.
    clip.rects = std::move(narrowed);
}

Rect DrawContext::GetClipBox() const {
    const PixelBuffer* pixels = Pixels();
    if (pixels == nullptr) return {};
    Rect box{0, 0, pixels->Width(), pixels->Height()};
    const ClipArea& clip = m_output->clip;
    if (clip.limited) {
        // The box encloses all the clip rectangles, so it can include gaps between them where
        // drawing is still clipped. DrawableParts gives the separate pieces.
        Rect reach;
        for (const Rect& r : clip.rects) reach = Union(reach, r);
        box = Intersect(box, reach);
    }
    if (box.IsEmpty()) return {};
    const Point o = m_output->origin;
    return {Saturate(std::int64_t{box.left} + o.x), Saturate(std::int64_t{box.top} + o.y),
            Saturate(std::int64_t{box.right} + o.x), Saturate(std::int64_t{box.bottom} + o.y)};
}

std::vector<Rect> DrawContext::DrawableParts(const Rect& rect) const {
    const PixelBuffer* pixels = Pixels();
    if (pixels == nullptr) return {};
    const Point o = m_output->origin;
    const auto toLogical = [&](const Rect& device) {
        return Rect{Saturate(std::int64_t{device.left} + o.x), Saturate(std::int64_t{device.top} + o.y),
                    Saturate(std::int64_t{device.right} + o.x), Saturate(std::int64_t{device.bottom} + o.y)};
    };
    // Everything is compared in logical coordinates, so the parts returned can be used directly
    // with the caller's rectangle. Clip rectangles are not merged: where they overlap, so do the
    // parts.
    const Rect bounds = toLogical(pixels->Bounds());
    std::vector<Rect> parts;
    const auto keep = [&](const Rect& r) {
        if (const Rect part = Intersect(Intersect(r, bounds), rect); !part.IsEmpty()) parts.push_back(part);
    };
    if (!m_output->clip.limited) {
        keep(bounds);
    } else {
        for (const Rect& r : m_output->clip.rects) keep(toLogical(r));
    }
    return parts;
}

void DrawContext::FillDevice(const Rect& deviceRect, Colour colour) {
    if (PixelBuffer* pixels = Pixels()) FillClipped(*pixels, deviceRect, colour, m_output->clip);
}

void DrawContext::FillRect(const Rect& rect, Brush* brush) {
    if (m_output == nullptr || brush == nullptr || brush->GetHandle() == nullptr) return;
    const Point o = m_output->origin;
    FillDevice({Saturate(std::int64_t{rect.left} - o.x), Saturate(std::int64_t{rect.top} - o.y),
                Saturate(std::int64_t{rect.right} - o.x), Saturate(std::int64_t{rect.bottom} - o.y)},
               brush->GetHandle()->colour);
}

Point DrawContext::MoveTo(std::int32_t x, std::int32_t y) {
    if (m_output == nullptr) return {};
    const Point previous = m_output->position;
    // The position is stored in logical coordinates, so an origin set between MoveTo and LineTo
    // shifts the start point too.
    m_output->position = {x, y};
    return previous;
}

bool DrawContext::LineTo(std::int32_t x, std::int32_t y) {
    if (m_output == nullptr) return false;
    const Point from = m_output->position;
    // The position moves on even if clipping hides the line. As the end pixel is left out, a
    // following LineTo paints the joint as its own first pixel.
    m_output->position = {x, y};
    const Colour colour = m_output->pen->colour;
    const std::int64_t ox = m_output->origin.x;
    const std::int64_t oy = m_output->origin.y;
    const std::int64_t x0 = from.x - ox, y0 = from.y - oy, x1 = x - ox, y1 = y - oy;
    // Horizontal and vertical lines are one span: [start, end).
    if (y0 == y1) {
        // Going backwards, the span shifts by one to keep the start and drop the end: from 5 to 2
        // it is [3, 6), pixels 5, 4 and 3. A line of no length gives an empty span.
        const std::int64_t lo = x0 <= x1 ? x0 : x1 + 1, hi = x0 <= x1 ? x1 : x0 + 1;
        FillDevice({Saturate(lo), Saturate(y0), Saturate(hi), Saturate(y0 + 1)}, colour);
        return true;
    }
    if (x0 == x1) {
        const std::int64_t lo = y0 <= y1 ? y0 : y1 + 1, hi = y0 <= y1 ? y1 : y0 + 1;
        FillDevice({Saturate(x0), Saturate(lo), Saturate(x0 + 1), Saturate(hi)}, colour);
        return true;
    }
    // Other lines: Bresenham, end pixel excluded, one pixel at a time
    // through the same fill routine.
    PixelBuffer* pixels = Pixels();
    if (pixels == nullptr) return true;
    const std::int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const std::int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const std::int64_t w = pixels->Width(), h = pixels->Height();
    std::int64_t err = dx + dy, px = x0, py = y0;
    while (px != x1 || py != y1) {
        // The walk is monotone: once past the buffer in its direction of
        // travel, no later pixel can land in it.
        if ((sx > 0 && px >= w) || (sx < 0 && px < 0) || (sy > 0 && py >= h) || (sy < 0 && py < 0))
            break;
        // Pixels before the buffer are skipped without stopping, since the walk may still enter
        // it.
        if (px >= 0 && py >= 0 && px < w && py < h)
            FillDevice({Saturate(px), Saturate(py), Saturate(px + 1), Saturate(py + 1)}, colour);
        // Both tests use the same e2, so one step can move diagonally. From (0, 0) to (2, 1), err
        // starts at 2 - 1 = 1 and e2 is 2, which passes both tests: the walk goes to (1, 1), then
        // to (2, 1), which is not painted.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) { err += dy; px += sx; }
        if (e2 <= dx) { err += dx; py += sy; }
    }
    return true;
}

bool DrawContext::BlockTransfer(std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, DrawContext* source, std::int32_t sourceX,
                                std::int32_t sourceY, std::uint32_t rasterOp) {
    // Only a plain source copy is supported; other raster operations fail with nothing drawn.
    if (rasterOp != kSourceCopy || m_output == nullptr || source == nullptr) return false;
    PixelBuffer* dst = Pixels();
    PixelBuffer* src = source->Pixels();
    if (dst == nullptr || src == nullptr || width <= 0 || height <= 0) return false;
    const Point dOrigin = m_output->origin;
    const Point sOrigin = source->GetWindowOrigin();
    // Each side uses its own context's origin, but only the destination's clip is passed on. The
    // result is true even if that clip leaves nothing to copy.
    CopyClipped(*dst, {Saturate(std::int64_t{x} - dOrigin.x), Saturate(std::int64_t{y} - dOrigin.y)},
                *src, {Saturate(std::int64_t{sourceX} - sOrigin.x), Saturate(std::int64_t{sourceY} - sOrigin.y)},
                {width, height}, m_output->clip);
    return true;
}

}  // namespace plat

