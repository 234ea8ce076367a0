// The software raster: a buffer of 32-bit pixels and the one fill routine
// every primitive goes through, so that clipping lives in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace lcdsim::plat {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(std::int32_t width, std::int32_t height, Colour fill = 0);

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }

    Colour At(std::int32_t x, std::int32_t y) const { return m_pixels[Index(x, y)]; }
    Colour& At(std::int32_t x, std::int32_t y) { return m_pixels[Index(x, y)]; }
    const Colour* Row(std::int32_t y) const { return m_pixels.data() + Index(0, y); }
    Colour* Row(std::int32_t y) { return m_pixels.data() + Index(0, y); }

    // Resizes, keeping the pixels of the common top-left part; new pixels
    // take `fill`.
    void Resize(std::int32_t width, std::int32_t height, Colour fill = 0);

    // Same size and the same pixels.
    bool operator==(const PixelBuffer&) const = default;

private:
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // Pixels are written once, by Resize, not zeroed first by the vector.
    template <class T>
    struct Uninitialised : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template <class U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<Colour, Uninitialised<Colour>> m_pixels;
};

// Where drawing may land, in device pixels: the buffer's bounds, narrowed
// by a set of rectangles when `limited` is true.
struct ClipArea {
    bool limited = false;
    std::vector<Rect> rects;
};

// Sets `count` pixels from `pixels` on to `colour`: sixteen at a time in
// four stores where SSE2 is there. Fills of every kind end here.
void FillRun(Colour* pixels, std::size_t count, Colour colour);

// Fills `area` (device pixels, half-open) with `colour`, clipped to the
// buffer and to `clip`. Every drawing primitive ends here.
void FillClipped(PixelBuffer& buffer, const Rect& area, Colour colour, const ClipArea& clip);

// Copies `size` pixels from `src` at `srcOrigin` to `dst` at `dstOrigin`,
// clipped to both buffers and to `clip`. Overlapping copies within one
// buffer are not supported.
void CopyClipped(PixelBuffer& dst, Point dstOrigin, const PixelBuffer& src, Point srcOrigin,
                 Size size, const ClipArea& clip);

}  // namespace plat
