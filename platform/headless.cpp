/*
 * Keeps windows as plain rectangles and queues their paint requests in the backend until
 * RunPendingPaints delivers them. Windows hold a reference to the backend and edit its queue, so
 * the backend must outlive them.
 */
#include "platform/headless.h"

#include <algorithm>

namespace lcdsim::plat {

class HeadlessWindow : public NativeWindow {
public:
    HeadlessWindow(HeadlessBackend& backend, Window& window, Window* parent, const Rect& rect)
        : m_backend(backend), m_window(window), m_parent(parent), m_rect(rect) {}
    // Drops the window's queued paints, so that a later RunPendingPaints does not call a window
    // whose native side is gone.
    ~HeadlessWindow() override { std::erase(m_backend.m_pending, &m_window); }

    // The stored rectangle is relative to the parent: (10, 5, 40, 25) under a parent at (100, 50)
    // gives (110, 55, 140, 75). Nested parents add up through ClientOrigin.
    Rect ScreenRect() const override {
        const Point o = ParentOrigin();
        return m_rect.Offset(o.x, o.y);
    }
    Point ClientOrigin() const override {
        const Rect r = ScreenRect();
        return {r.left, r.top};
    }
    Size ClientSize() const override { return {m_rect.Width(), m_rect.Height()}; }
    void Move(const Rect& rect) override { m_rect = rect; }
    void RequestPaint() override {
        ++m_backend.m_requests;
        m_backend.m_pending.push_back(&m_window);
    }
    void Present(const Rect&) override {}

private:
    // Without a native parent the origin is (0, 0), so the stored rectangle already is in screen
    // coordinates.
    Point ParentOrigin() const {
        if (m_parent == nullptr || m_parent->Native() == nullptr) return {};
        return m_parent->Native()->ClientOrigin();
    }

    HeadlessBackend& m_backend;
    Window& m_window;
    Window* m_parent;
    Rect m_rect;
};

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

std::unique_ptr<NativeWindow> HeadlessBackend::CreateChild(Window& window, Window& parent,
                                                           const Rect& rectInParent,
                                                           std::uint32_t, int) {
    return std::make_unique<HeadlessWindow>(*this, window, &parent, rectInParent);
}

void HeadlessBackend::CreateTopLevel(Window& window, const Rect& screenRect) {
    window.AttachNative(std::make_unique<HeadlessWindow>(*this, window, nullptr, screenRect),
                        nullptr, 0);
}

int HeadlessBackend::RunPendingPaints() {
    // Swapping first lets a paint handler request another paint without changing the list being
    // walked; that request waits for the next call.
    std::vector<Window*> pending;
    pending.swap(m_pending);
    for (Window* w : pending) w->DeliverPaint();
    return static_cast<int>(pending.size());
}

}  // namespace plat
