// The window base and the backend interface behind it.
//
// A Window object can exist without a native window; until a backend gives
// it one, repaint requests do nothing. With one, requests gather in the
// window's UpdateArea and the backend is asked once to deliver a paint when
// its loop is idle. The window's pixels (what the screen shows of its client
// area) live here, in Screen(); the backend only presents them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_context.h"
#include "platform/geometry.h"
#include "platform/message_table.h"
#include "platform/pixel_buffer.h"
#include "platform/update_area.h"

namespace lcdsim::plat {

class Window;

// Window styles (the bits a backend looks at).
inline constexpr std::uint32_t kStyleChild = 0x40000000;
inline constexpr std::uint32_t kStyleVisible = 0x10000000;
inline constexpr std::uint32_t kStyleDialogFrame = 0x00400000;

// What a backend does for one native window.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual Rect ScreenRect() const = 0;    // the whole window, screen coordinates
    virtual Point ClientOrigin() const = 0;  // client (0, 0) in screen coordinates
    virtual Size ClientSize() const = 0;
    virtual void Move(const Rect& rectInParent) = 0;
    // Deliver Window::DeliverPaint() once, when the loop has no other input.
    virtual void RequestPaint() = 0;
    // The window's pixels changed within `area` (client coordinates).
    virtual void Present(const Rect& area) = 0;
    // False for a window the backend draws itself (a dialog's face, a
    // control): such a window keeps no pixels of its own, and painting it
    // draws nothing anywhere.
    virtual bool ShowsPixels() const { return true; }
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual std::unique_ptr<NativeWindow> CreateChild(Window& window, Window& parent,
                                                      const Rect& rectInParent,
                                                      std::uint32_t style, int id) = 0;
};

// The backend child windows are created by; null until one is installed.
WindowBackend* CurrentBackend();
void SetBackend(WindowBackend* backend);

// Pixels of a window that repeat with a period: `cols` by `rows` periods of
// `period` pixels from the client's corner, each starting with a line one
// pixel wide (the panel's cells and grid). A backend showing the window at
// a device pixel ratio other than 1 gives every period, and every line, the
// same whole number of device pixels. Period 0: no pattern.
struct DevicePattern {
    std::int32_t period = 0;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    friend bool operator==(const DevicePattern&, const DevicePattern&) = default;
};

class Window {
public:
    Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    static const MessageTable* ThisMessageTable();
    virtual const MessageTable* GetMessageTable() const;

    bool HasNativeWindow() const { return m_native != nullptr; }
    virtual DevicePattern PixelPattern() const { return {}; }
    NativeWindow* Native() const { return m_native.get(); }
    int Id() const { return m_id; }
    Window* Parent() const { return m_parent; }

    // A child window of the default class; false when no backend can make one.
    bool CreateChild(std::uint32_t style, const Rect& rect, Window* parent, int id);
    // Gives this object a native window made by a backend.
    void AttachNative(std::unique_ptr<NativeWindow> native, Window* parent, int id);
    // Forgets the native window (the backend destroyed it).
    void DetachNative();

    Window* GetControl(int id) const;
    Rect GetWindowRect() const;
    void ScreenToClient(Rect* rect) const;
    Point ClientToScreen(Point point) const;
    Rect GetClientRect() const;
    void MoveWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    bool repaint = true);

    // Marks the whole client area, or `rect` (client coordinates), for the
    // next paint. Nothing happens without a native window.
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* rect, bool erase = true);

    const UpdateArea& PendingUpdate() const { return m_update; }
    // Empty (0 by 0) for a window whose backend does not show its pixels.
    const PixelBuffer& Screen() const { return m_screen; }
    // The client size the window last learnt of.
    Size KnownClientSize() const { return m_clientSize; }
    int PaintCount() const { return m_paintCount; }

    // Dispatches through the message tables; unhandled messages get the
    // default handling. Returns the message's result.
    std::intptr_t SendMessage(Message& message);

    // Called by backends.
    void DeliverPaint();
    void HandleResize(unsigned kind, std::int32_t cx, std::int32_t cy);
    void HandleCommand(int id);
    // `id` is one of the mouse messages; `point` in client coordinates.
    void HandleMouse(MessageId id, unsigned flags, Point point);
    // `screenPoint` is kContextMenuFromKeyboard for the Menu key.
    void HandleContextMenu(Point screenPoint);
    void HandleDropFiles(const std::vector<std::string>& paths);

    // Operations of the shell backend (platform/shell.h) on this window;
    // each does nothing without a native window or a shell backend.
    void SetFocus();
    // Files dropped on the window arrive as a DropFiles message.
    void DragAcceptFiles(bool accept = true);
    // A tooltip near client point `point`; showing another text moves it.
    void ShowTooltip(Point point, std::string_view utf8);
    void HideTooltip();

    void SetBackgroundColour(Colour colour) { m_background = colour; }
    Colour BackgroundColour() const { return m_background; }

protected:
    virtual void DefaultHandling(Message& message);

private:
    friend class PaintContext;
    void AddChild(Window* child);
    void RemoveChild(Window* child);
    void SizePixels(Size client);

    std::unique_ptr<NativeWindow> m_native;
    Window* m_parent = nullptr;
    std::vector<Window*> m_children;
    int m_id = 0;
    UpdateArea m_update;
    bool m_paintRequested = false;
    PixelBuffer m_screen;
    Size m_clientSize;
    int m_paintCount = 0;
    Colour m_background = 0xF0F0F0;
};

// The context of one paint cycle: begins when made, ends when destroyed.
// Drawing is clipped to the area that awaited repaint; that area counts as
// repainted from the start of the cycle.
class PaintContext : public DrawContext {
public:
    explicit PaintContext(Window* window);
    ~PaintContext() override;

    const Rect& PaintedBounds() const { return m_bounds; }

private:
    Window* m_window;
    Rect m_bounds;
};

}  // namespace plat
