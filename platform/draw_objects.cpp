/*
 * Ownership and deferred deletion of pens, brushes and bitmaps. Each create method empties its
 * wrapper first, allocates through NewObject and takes ownership through Attach. An object's life
 * ends in DeleteObjectHandle or, if it was still selected then, in ReleaseSelection; both lower
 * the count that NewObject raised.
 */
#include "platform/draw_objects.h"

#include <atomic>
#include <new>

namespace lcdsim::plat {

namespace {
// Panels may draw on different threads at once, so the count is atomic.
std::atomic<int> g_liveObjects = 0;

ObjectHandle NewObject(ObjectKind kind) {
    ++g_liveObjects;
    auto* data = new ObjectData;
    data->kind = kind;
    return data;
}

// Stock objects bypass NewObject, so LiveObjectCount leaves them out and a leak check is not
// thrown off by them.
ObjectHandle StockObject(ObjectKind kind, Colour colour, std::int32_t size) {
    auto* data = new ObjectData;
    data->kind = kind;
    data->colour = colour;
    data->stock = true;
    if (kind == ObjectKind::Bitmap) data->pixels.Resize(size, size);
    return data;
}
}  // namespace

int LiveObjectCount() { return g_liveObjects; }

bool DeleteObjectHandle(ObjectHandle handle) {
    if (handle == nullptr || handle->stock) return false;
    // The object may outlive its wrapper while it stays selected, so the link back is cut before
    // the deletion is put off.
    handle->wrapper = nullptr;
    // With two selections, this only marks the object; the first ReleaseSelection leaves one, and
    // the second reaches zero and frees it.
    if (handle->selections > 0) {
        handle->deletePending = true;
        return true;
    }
    --g_liveObjects;
    delete handle;
    return true;
}

void ReleaseSelection(ObjectHandle handle) {
    // Stock objects are shared by every thread and never deleted, so their
    // selections are not counted.
    if (handle == nullptr || handle->stock) return;
    --handle->selections;
    if (handle->selections == 0 && handle->deletePending) {
        --g_liveObjects;
        delete handle;
    }
}

DrawObject::DrawObject(ObjectHandle stockHandle) : m_handle(stockHandle) {
    m_handle->wrapper = this;
}

DrawObject::~DrawObject() { DeleteObject(); }

bool DrawObject::DeleteObject() {
    // A stock wrapper keeps its handle here, so even its own destructor leaves the shared object
    // alone.
    if (m_handle == nullptr || m_handle->stock) return false;
    const ObjectHandle handle = m_handle;
    m_handle = nullptr;
    return DeleteObjectHandle(handle);
}

bool DrawObject::Attach(ObjectHandle handle) {
    DeleteObject();
    m_handle = handle;
    if (m_handle != nullptr) m_handle->wrapper = this;
    return m_handle != nullptr;
}

bool Pen::CreatePen(int style, int width, Colour colour) {
    DeleteObject();
    // The old object is already gone at this point, so a rejected style or width leaves the
    // wrapper empty.
    if (style != kPenSolid || width < 0) return false;
    ObjectHandle handle = NewObject(ObjectKind::Pen);
    // Keeps only the 0x00BBGGRR bits: 0xFF123456 is stored as 0x00123456.
    handle->colour = colour & 0x00FFFFFF;
    return Attach(handle);
}

Pen* Pen::Stock() {
    static Pen pen(StockObject(ObjectKind::Pen, 0x000000, 0));
    return &pen;
}

bool Brush::CreateSolidBrush(Colour colour) {
    DeleteObject();
    ObjectHandle handle = NewObject(ObjectKind::Brush);
    handle->colour = colour & 0x00FFFFFF;
    return Attach(handle);
}

Brush* Brush::Stock() {
    static Brush brush(StockObject(ObjectKind::Brush, 0xFFFFFF, 0));
    return &brush;
}

bool Bitmap::CreateCompatibleBitmap(DrawContext*, std::int32_t width, std::int32_t height) {
    DeleteObject();
    if (width < 0 || height < 0) return false;
    ObjectHandle handle = NewObject(ObjectKind::Bitmap);
    try {
        handle->pixels.Resize(width, height);
    } catch (const std::bad_alloc&) {
        // The handle is not attached yet, so no wrapper would free it; this also takes the live
        // count back down.
        DeleteObjectHandle(handle);
        return false;
    }
    return Attach(handle);
}

const PixelBuffer* Bitmap::Pixels() const {
    return GetHandle() != nullptr ? &GetHandle()->pixels : nullptr;
}

Bitmap* Bitmap::Stock() {
    static Bitmap bitmap(StockObject(ObjectKind::Bitmap, 0, 1));
    return &bitmap;
}

}  // namespace plat
