/*
 * Does the raster's writing: solid fills run through FillRun, and copies go row by row.
 * FillClipped and CopyClipped both hand their rectangle to ForEachClippedPart, which cuts it to
 * the buffer and the clip and calls back with the non-empty parts. The row loops can therefore use
 * raw pointers without checking bounds again.
 */
#include "platform/pixel_buffer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lcdsim::plat {

void FillRun(Colour* pixels, std::size_t count, Colour colour) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
    // The unaligned store is needed because a run may start at any pixel of a row, not just on a
    // 16-byte boundary.
    const auto store = [&](std::size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at), four); };
    for (; i + 16 <= count; i += 16) {
        store(i);
        store(i + 4);
        store(i + 8);
        store(i + 12);
    }
    // Takes up what the blocks of sixteen left, and the plain loop below takes the last pixels: a
    // count of 23 is 16 + 4 + 3.
    for (; i + 4 <= count; i += 4) store(i);
#endif
    for (; i < count; ++i) pixels[i] = colour;
}

PixelBuffer::PixelBuffer(std::int32_t width, std::int32_t height, Colour fill) {
    Resize(width, height, fill);
}

void PixelBuffer::Resize(std::int32_t width, std::int32_t height, Colour fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    decltype(m_pixels) pixels(count);  // uninitialised
    FillRun(pixels.data(), count, fill);
    // Row() still uses the old m_width as its stride here, while the target offset uses the new
    // width, so the members may change only after the copy. An allocation that throws also leaves
    // the old picture intact.
    const std::int32_t keepW = std::min(width, m_width);
    const std::int32_t keepH = std::min(height, m_height);
    for (std::int32_t y = 0; y < keepH; ++y)
        std::copy_n(Row(y), keepW, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
}

namespace {

// Calls fn(rect) for each part of `area` that the clip allows, within `bounds`.
template <class Fn>
void ForEachClippedPart(const Rect& area, const Rect& bounds, const ClipArea& clip, Fn fn) {
    const Rect inBounds = Intersect(area, bounds);
    if (inBounds.IsEmpty()) return;
    // Only an unlimited clip skips the list: a limited clip with no rectangles draws nothing.
    if (!clip.limited) {
        fn(inBounds);
        return;
    }
    // The clip rectangles are disjoint, so no pixel is visited twice.
    for (const Rect& c : clip.rects) {
        const Rect part = Intersect(inBounds, c);
        if (!part.IsEmpty()) fn(part);
    }
}

}  // namespace

void FillClipped(PixelBuffer& buffer, const Rect& area, Colour colour, const ClipArea& clip) {
    ForEachClippedPart(area, buffer.Bounds(), clip, [&](const Rect& r) {
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            FillRun(buffer.Row(y) + r.left, static_cast<std::size_t>(r.Width()), colour);
    });
}

void CopyClipped(PixelBuffer& dst, Point dstOrigin, const PixelBuffer& src, Point srcOrigin,
                 Size size, const ClipArea& clip) {
    // The destination rectangle, narrowed to what the source can supply.
    const std::int64_t dx = std::int64_t{dstOrigin.x} - srcOrigin.x;
    const std::int64_t dy = std::int64_t{dstOrigin.y} - srcOrigin.y;
    // Cutting the source first and shifting the result keeps both rectangles in step. With
    // dstOrigin (10, 5), srcOrigin (-2, 0) and size 8 x 4 on a large source, srcRect becomes (0,
    // 0, 6, 4), dx is 12, dy is 5 and dstRect is (12, 5, 18, 9).
    const Rect srcRect = Intersect(
        Rect{srcOrigin.x, srcOrigin.y, srcOrigin.x + size.cx, srcOrigin.y + size.cy}, src.Bounds());
    if (srcRect.IsEmpty()) return;
    const Rect dstRect{static_cast<std::int32_t>(srcRect.left + dx),
                       static_cast<std::int32_t>(srcRect.top + dy),
                       static_cast<std::int32_t>(srcRect.right + dx),
                       static_cast<std::int32_t>(srcRect.bottom + dy)};
    ForEachClippedPart(dstRect, dst.Bounds(), clip, [&](const Rect& r) {
        for (std::int32_t y = r.top; y < r.bottom; ++y) {
            const Colour* from = src.Row(static_cast<std::int32_t>(y - dy)) + (r.left - dx);
            std::copy_n(from, r.Width(), dst.Row(y) + r.left);
        }
    });
}

}  // namespace plat
