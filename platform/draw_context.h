// Drawing contexts.
//
// A DrawContext wraps up to two platform contexts: the output handle, where
// drawing goes, and the attribute handle, which is asked for attributes.
// Both are the same for every context this layer makes. The printing flag
// marks a context that stands for a printer page; nothing draws it
// differently, but off-screen surfaces pass straight through to it.
//
// Coordinates given to drawing operations are logical; device pixel =
// logical - window origin. Everything is clipped to the selected bitmap and
// to the context's clip area.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw_objects.h"
#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::plat {

inline constexpr std::uint32_t kSourceCopy = 0x00CC0020;

// A platform context: what is selected in it and where its pixels go.
struct ContextData {
    ObjectHandle pen = nullptr;
    ObjectHandle brush = nullptr;
    ObjectHandle bitmap = nullptr;  // memory contexts draw into its pixels
    PixelBuffer* surface = nullptr;  // window contexts draw into the window's pixels
    Point origin;                    // window origin
    Point position;                  // current position, logical
    ClipArea clip;                   // device pixels
};

using ContextHandle = ContextData*;

class DrawContext {
public:
    DrawContext() = default;
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;
    // Releases the output context if one is held.
    virtual ~DrawContext();

    // Makes this an empty memory context (a 1 by 1 bitmap selected) whose
    // pixels are compatible with `other`, which may be null.
    bool CreateCompatibleContext(DrawContext* other);
    // Makes this a context drawing into `surface`, which must outlive it.
    bool CreateForSurface(PixelBuffer* surface, const ClipArea& clip = {});
    // Releases the output context (a borrowed one is only forgotten); the
    // wrapper is empty afterwards.
    void DeleteContext();

    ContextHandle OutputHandle() const { return m_output; }
    ContextHandle AttributeHandle() const { return m_attrib; }
    bool IsPrinting() const { return m_printing; }

    // Each returns the object selected before, or null on failure.
    Pen* SelectObject(Pen* pen);
    Brush* SelectObject(Brush* brush);
    Bitmap* SelectObject(Bitmap* bitmap);

    // Returns the previous origin.
    Point SetWindowOrigin(std::int32_t x, std::int32_t y);
    Point GetWindowOrigin() const;

    // Narrows the clip area to `rect` (logical coordinates).
    void IntersectClipRect(const Rect& rect);
    // The smallest rectangle (logical coordinates) holding every pixel that
    // drawing can still change: the bitmap's bounds within the clip area.
    // Empty for an empty context.
    Rect GetClipBox() const;
    // The parts of `rect` (logical coordinates) that drawing can change: the
    // bitmap's bounds within the clip area, as disjoint rectangles in
    // logical coordinates. For painters that write Pixels() themselves.
    std::vector<Rect> DrawableParts(const Rect& rect) const;

    // Plain source copy only: any other raster operation copies nothing and
    // returns false.
    bool BlockTransfer(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                       DrawContext* source, std::int32_t sourceX, std::int32_t sourceY,
                       std::uint32_t rasterOp);

    // Fills left <= x < right, top <= y < bottom with the brush's colour.
    void FillRect(const Rect& rect, Brush* brush);

    Point MoveTo(std::int32_t x, std::int32_t y);
    // Draws with the selected pen from the current position to (x, y) and
    // moves there. The line covers its start pixel and stops one pixel short
    // of its end: a horizontal or vertical line of length n covers n pixels.
    bool LineTo(std::int32_t x, std::int32_t y);

    // The pixels drawing lands in, or null for an empty context.
    PixelBuffer* Pixels() const;

protected:
    // For a context that stands in for `target`: until HandBack, this one
    // draws through the target's handles and shares its printing flag. The
    // handles stay the target's; this context never releases them, and the
    // target must outlive the borrow.
    void Borrow(const DrawContext& target);
    void HandBack();
    // Marks a context that stands for a printer page.
    void SetPrinting(bool printing) { m_printing = printing; }

private:
    ObjectHandle Swap(ObjectHandle& slot, ObjectHandle replacement);
    void FillDevice(const Rect& deviceRect, Colour colour);

    ContextHandle m_output = nullptr;
    ContextHandle m_attrib = nullptr;
    bool m_printing = false;
    bool m_borrowed = false;
};

}  // namespace plat
