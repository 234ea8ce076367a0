// A backend without a display: native windows that are rectangles in a
// virtual screen, with paints delivered when asked. Tests and the headless
// renderer use it to run the same painting code as the real window.
#pragma once

#include <memory>
#include <vector>

#include "platform/window.h"

namespace lcdsim::plat {

class HeadlessBackend : public WindowBackend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    std::unique_ptr<NativeWindow> CreateChild(Window& window, Window& parent,
                                              const Rect& rectInParent, std::uint32_t style,
                                              int id) override;
    // Gives `window` a top-level native window at `screenRect`.
    void CreateTopLevel(Window& window, const Rect& screenRect);

    // Delivers the paints requested so far, as an idle loop would; returns
    // how many windows were painted.
    int RunPendingPaints();
    int PaintRequests() const { return m_requests; }

private:
    friend class HeadlessWindow;
    std::vector<Window*> m_pending;
    int m_requests = 0;
};

}  // namespace plat
