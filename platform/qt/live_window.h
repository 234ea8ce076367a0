// A top-level window that shows a finished picture and reports the keys
// and the mouse, for programs that draw on their own schedule (the public
// library's live window). Unlike the dialog's windows it paints nothing
// itself: the caller paints the panel and hands over the pixels.
//
// This header includes nothing of Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/pixel_buffer.h"

namespace lcdsim::plat::qt {

struct LiveEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, Close };
    enum class Key { Other, Up, Down, Left, Right, Enter, Escape, Backspace, Tab, Space };
    enum class Button { None, Left, Right, Middle };

    Kind kind = Kind::Close;
    Key key = Key::Other;
    std::string text;  // what a key types, UTF-8, without control characters
    // The pointer in picture pixels (0, 0 the top-left pixel of the picture).
    std::int32_t x = 0;
    std::int32_t y = 0;
    Button button = Button::None;
};

enum class LiveOpenResult { Opened, NoDisplay, WrongThread, NoWidgets };

class LiveWindow {
public:
    virtual ~LiveWindow() = default;

    // Shows `pixels` (copied), the window sized to fit them, and handles
    // the window events pending.
    virtual void Show(const PixelBuffer& pixels) = 0;
    // The next event: true with `event` set, false when `timeoutMs` passed
    // first (0 polls, negative waits for ever).
    virtual bool Next(LiveEvent& event, int timeoutMs) = 0;
};

// Opens a live window titled `title` (UTF-8). Starts a QApplication when
// the process has no Qt application; joins the one it has otherwise. Null,
// with the reason in `result`, when no display can be reached, when called
// off the thread Qt runs on (or, to start Qt, off the process's main
// thread), or when the process's Qt application cannot show widgets.
std::unique_ptr<LiveWindow> OpenLiveWindow(const std::string& title, LiveOpenResult& result);

}  // namespace plat::qt
