/*
 * Keeps the window tree, gathers repaints and turns backend events into messages. InvalidateRect()
 * adds to the pending area and asks the backend for one paint; DeliverPaint() later sends Paint,
 * and a PaintContext takes over the area, draws into the window's pixels and presents them when
 * destroyed. The Handle functions wrap input in a Message for SendMessage(), which tries the
 * message tables and then DefaultHandling(). Parent and child links are plain pointers that own
 * nothing, so both ends are updated together.
 */
#include "platform/window.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/shell.h"

namespace lcdsim::plat {

namespace {
WindowBackend* g_backend = nullptr;

// The application's main-window slot never outlives the window it names.
void ForgetAsMainWindow(const Window* window) {
    Application* app = Application::Current();
    if (app != nullptr && app->MainWindow() == window) app->SetMainWindow(nullptr);
}
}  // namespace

WindowBackend* CurrentBackend() { return g_backend; }
void SetBackend(WindowBackend* backend) { g_backend = backend; }

Window::Window() = default;

Window::~Window() {
    ForgetAsMainWindow(this);
    // Children are unlinked, not deleted; whoever owns them may destroy them later without
    // reaching back into this window.
    for (Window* child : m_children) child->m_parent = nullptr;
    if (m_parent != nullptr) m_parent->RemoveChild(this);
    // Reset here because m_native is the first field and would otherwise be destroyed last, after
    // the fields its destructor might still reach through this window.
    m_native.reset();
}

const MessageTable* Window::ThisMessageTable() {
    // An empty table without a base, so for a plain Window every message ends up in
    // DefaultHandling().
    static constexpr MessageTable kRoot{nullptr, nullptr, 0};
    return &kRoot;
}

const MessageTable* Window::GetMessageTable() const { return ThisMessageTable(); }

bool Window::CreateChild(std::uint32_t style, const Rect& rect, Window* parent, int id) {
    // A window that already has a native one is refused; DetachNative() must come first.
    if (g_backend == nullptr || parent == nullptr || m_native != nullptr) return false;
    std::unique_ptr<NativeWindow> native = g_backend->CreateChild(*this, *parent, rect, style, id);
    if (!native) return false;
    AttachNative(std::move(native), parent, id);
    return true;
}

// `native` must not be null, since its size is read below. A null `parent` leaves the present
// parent link as it is.
void Window::AttachNative(std::unique_ptr<NativeWindow> native, Window* parent, int id) {
    m_native = std::move(native);
    m_id = id;
    if (parent != nullptr && parent != m_parent) {
        if (m_parent != nullptr) m_parent->RemoveChild(this);
        parent->AddChild(this);
    }
    SizePixels(m_native->ClientSize());
    Invalidate(true);
}

void Window::DetachNative() {
    ForgetAsMainWindow(this);
    m_native.reset();
    m_update.Clear();
    // If this stayed set, the Invalidate() of a later attach would see a paint as already
    // requested and never ask the new native window for one.
    m_paintRequested = false;
}

// Pixels are kept only where the backend shows them: a dialog and its
// controls would otherwise each fill a buffer of their size that nobody sees.
void Window::SizePixels(Size client) {
    // Recorded even when no pixels are kept, because MoveWindow() compares against it to detect a
    // resize.
    m_clientSize = client;
    if (m_native && m_native->ShowsPixels())
        m_screen.Resize(client.cx, client.cy, m_background);
    else
        m_screen = PixelBuffer();
}

void Window::AddChild(Window* child) {
    child->m_parent = this;
    m_children.push_back(child);
}

void Window::RemoveChild(Window* child) {
    std::erase(m_children, child);
    child->m_parent = nullptr;
}

// Searches direct children only. If ids repeat, the child added first wins.
Window* Window::GetControl(int id) const {
    for (Window* child : m_children)
        if (child->m_id == id) return child;
    return nullptr;
}

Rect Window::GetWindowRect() const { return m_native ? m_native->ScreenRect() : Rect{}; }

void Window::ScreenToClient(Rect* rect) const {
    if (!m_native || rect == nullptr) return;
    const Point o = m_native->ClientOrigin();
    *rect = rect->Offset(-o.x, -o.y);
}

// With the client origin at (100, 50), client point (30, 20) becomes (130, 70). Without a native
// window the point comes back unchanged.
Point Window::ClientToScreen(Point point) const {
    if (!m_native) return point;
    const Point o = m_native->ClientOrigin();
    return {point.x + o.x, point.y + o.y};
}

Rect Window::GetClientRect() const {
    if (!m_native) return {};
    const Size s = m_native->ClientSize();
    return {0, 0, s.cx, s.cy};
}

void Window::MoveWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        bool repaint) {
    if (!m_native) return;
    // Negative sizes count as zero: x = 10 with width = -5 gives a right edge of 10, not 5.
    m_native->Move({x, y, x + std::max(width, 0), y + std::max(height, 0)});
    const Size s = m_native->ClientSize();
    // If the backend already called HandleResize() during Move(), the sizes agree and no second
    // Size message is sent. A resize found here repaints even when `repaint` is false.
    if (s != m_clientSize)
        HandleResize(kSizeRestored, s.cx, s.cy);
    if (repaint) Invalidate(true);
}

void Window::Invalidate(bool erase) {
    const Rect client = GetClientRect();
    InvalidateRect(&client, erase);
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
    if (!m_native) return;
    const Rect client = GetClientRect();
    // Clips to the client area, as UpdateArea::Add() expects: in a 100 by 50 client, {90, 40, 120,
    // 60} becomes {90, 40, 100, 50}.
    const Rect area = rect != nullptr ? Intersect(*rect, client) : client;
    if (area.IsEmpty()) return;
    m_update.Add(area, erase);
    // One request serves all areas added until DeliverPaint() clears the flag.
    if (!m_paintRequested) {
        m_paintRequested = true;
        m_native->RequestPaint();
    }
}

std::intptr_t Window::SendMessage(Message& message) {
    const MessageEntry* entry = GetMessageTable()->Find([&message](const MessageEntry& e) {
        // Command entries must also match the control's id; other messages match on their id
        // alone.
        return e.id == message.id && (e.id != MessageId::Command || e.controlId == message.controlId);
    });
    if (entry != nullptr) {
        entry->thunk(*this, message);
        return message.result;
    }
    DefaultHandling(message);
    return message.result;
}

void Window::DefaultHandling(Message& message) {
    switch (message.id) {
    case MessageId::Paint: {
        // Making the context clears the pending area and erases if asked; destroying it presents
        // the result. Without this, an unhandled Paint would leave the area pending.
        PaintContext validate(this);
        break;
    }
    case MessageId::EraseBackground:
        if (message.context != nullptr) {
            Brush background;
            background.CreateSolidBrush(m_background);
            message.context->FillRect(GetClientRect(), &background);
        }
        message.result = 1;
        break;
    case MessageId::RButtonUp:
        // As the window system does: a right click asks for a context menu.
        HandleContextMenu(ClientToScreen(message.point));
        break;
    case MessageId::ContextMenu:
    case MessageId::DropFiles:
        // Climbs until an ancestor handles it. `window` still names the window where it began, and
        // a context menu's point is in screen coordinates, so neither needs adjusting on the way.
        if (m_parent != nullptr) m_parent->SendMessage(message);
        break;
    case MessageId::Size:
    case MessageId::Command:
    case MessageId::LButtonDown:
    case MessageId::LButtonUp:
    case MessageId::RButtonDown:
    case MessageId::MouseMove:
        break;
    }
}

void Window::DeliverPaint() {
    // Cleared before the message goes out, so that an invalidation made while painting can request
    // another paint.
    m_paintRequested = false;
    if (!m_native || m_update.IsEmpty()) return;
    Message paint{MessageId::Paint};
    SendMessage(paint);
}

void Window::HandleResize(unsigned kind, std::int32_t cx, std::int32_t cy) {
    // The pixels get their new size before the Size message, so a handler already sees the new
    // Screen().
    SizePixels({cx, cy});
    Invalidate(true);
    Message size{MessageId::Size};
    size.sizeKind = kind;
    size.cx = cx;
    size.cy = cy;
    SendMessage(size);
}

void Window::HandleCommand(int id) {
    Message command{MessageId::Command};
    command.controlId = id;
    SendMessage(command);
}

void Window::HandleMouse(MessageId id, unsigned flags, Point point) {
    Message mouse{id};
    mouse.flags = flags;
    mouse.point = point;
    SendMessage(mouse);
}

void Window::HandleContextMenu(Point screenPoint) {
    Message menu{MessageId::ContextMenu};
    menu.window = this;
    menu.point = screenPoint;
    SendMessage(menu);
}

void Window::HandleDropFiles(const std::vector<std::string>& paths) {
    Message drop{MessageId::DropFiles};
    drop.window = this;
    // Only a pointer to the caller's list; a handler that needs the paths after SendMessage()
    // returns must copy them.
    drop.paths = &paths;
    SendMessage(drop);
}

void Window::SetFocus() {
    if (ShellBackend* shell = CurrentShellBackend(); shell != nullptr && m_native) shell->SetFocus(*this);
}

void Window::DragAcceptFiles(bool accept) {
    if (ShellBackend* shell = CurrentShellBackend(); shell != nullptr && m_native)
        shell->DragAcceptFiles(*this, accept);
}

void Window::ShowTooltip(Point point, std::string_view utf8) {
    if (ShellBackend* shell = CurrentShellBackend(); shell != nullptr && m_native)
        shell->ShowTooltip(*this, point, utf8);
}

void Window::HideTooltip() {
    if (ShellBackend* shell = CurrentShellBackend(); shell != nullptr && m_native) shell->HideTooltip(*this);
}

PaintContext::PaintContext(Window* window) : m_window(window) {
    ClipArea clip;
    clip.limited = true;
    clip.rects = window->m_update.Rects();
    const bool erase = window->m_update.NeedsErase();
    m_bounds = window->m_update.Bounds();
    // Cleared before anything is drawn, so areas invalidated during the cycle wait for the next
    // paint instead of being lost.
    window->m_update.Clear();
    ++window->m_paintCount;
    CreateForSurface(&window->m_screen, clip);
    if (erase) {
        // Sent only once the surface is set up, because the handler draws through this very
        // context.
        Message message{MessageId::EraseBackground};
        message.context = this;
        window->SendMessage(message);
    }
}

PaintContext::~PaintContext() {
    // Ends drawing before the pixels are presented. The native window is checked again because a
    // handler may have detached it during the cycle; the Window itself must outlive the context.
    DeleteContext();
    if (m_window->m_native && !m_bounds.IsEmpty()) m_window->m_native->Present(m_bounds);
}

}  // namespace plat
