// Drawing objects: pens, brushes and bitmaps.
//
// A platform object (ObjectData) is reached through a handle. A wrapper
// (DrawObject and its kinds) owns at most one platform object; creating a
// new one into a wrapper that holds one deletes the old one first.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/pixel_buffer.h"

namespace lcdsim::plat {

class DrawContext;
class DrawObject;

enum class ObjectKind { Pen, Brush, Bitmap };

inline constexpr int kPenSolid = 0;

// A platform drawing object. While it is selected into a context it cannot
// be deleted; a delete asked for meanwhile happens when it is deselected.
struct ObjectData {
    ObjectKind kind;
    Colour colour = 0;       // pen and brush
    PixelBuffer pixels;      // bitmap
    bool stock = false;      // owned by the layer, never deleted
    int selections = 0;      // contexts that have it selected; not counted for stock objects
    bool deletePending = false;
    DrawObject* wrapper = nullptr;  // the wrapper that holds it, if any
};

using ObjectHandle = ObjectData*;

// Frees a platform object. False (and nothing freed now) for a null or stock
// handle; an object still selected is freed once the last context lets go.
bool DeleteObjectHandle(ObjectHandle handle);
void ReleaseSelection(ObjectHandle handle);

// Number of platform objects alive, for leak checks in tests.
int LiveObjectCount();

class DrawObject {
public:
    DrawObject() = default;
    DrawObject(const DrawObject&) = delete;
    DrawObject& operator=(const DrawObject&) = delete;
    virtual ~DrawObject();

    ObjectHandle GetHandle() const { return m_handle; }
    bool HasObject() const { return m_handle != nullptr; }
    // Deletes the held platform object; false when there is none.
    bool DeleteObject();

protected:
    // Takes ownership of `handle`, deleting any object held before.
    bool Attach(ObjectHandle handle);

    explicit DrawObject(ObjectHandle stockHandle);  // for the stock wrappers

private:
    ObjectHandle m_handle = nullptr;
};

class Pen : public DrawObject {
public:
    Pen() = default;
    // style: kPenSolid only. Every pen draws one pixel wide, which is what
    // width 0 asks for; a negative width fails.
    bool CreatePen(int style, int width, Colour colour);
    static Pen* Stock();  // black, one pixel; what a new context holds

private:
    using DrawObject::DrawObject;
};

class Brush : public DrawObject {
public:
    Brush() = default;
    bool CreateSolidBrush(Colour colour);
    static Brush* Stock();  // white

private:
    using DrawObject::DrawObject;
};

class Bitmap : public DrawObject {
public:
    Bitmap() = default;
    // The pixels start as 0 (black): a new bitmap is not cleared for the
    // caller beyond that.
    bool CreateCompatibleBitmap(DrawContext* dc, std::int32_t width, std::int32_t height);
    const PixelBuffer* Pixels() const;
    static Bitmap* Stock();  // 1 by 1, what a new memory context holds

private:
    using DrawObject::DrawObject;
};

}  // namespace plat
