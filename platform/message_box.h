// Message boxes.
//
// Every message the framework shows goes through one presenter. The backend
// installs one that shows a real box; a test installs its own to see the
// messages and answer them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lcdsim::plat {

class Window;

// Kinds of box: the buttons it offers (low bits) and the icon it shows.
inline constexpr unsigned kBoxOk = 0x00;
inline constexpr unsigned kBoxYesNoCancel = 0x03;
inline constexpr unsigned kBoxIconError = 0x10;
inline constexpr unsigned kBoxIconWarning = 0x30;
inline constexpr unsigned kBoxIconInformation = 0x40;

// What a box returns: its only button, or the one chosen.
inline constexpr int kBoxAnswerOk = 1;
inline constexpr int kBoxAnswerCancel = 2;
inline constexpr int kBoxAnswerYes = 6;
inline constexpr int kBoxAnswerNo = 7;

struct MessageBoxRequest {
    const Window* owner;  // may be null
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    unsigned type;
};

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Installs `presenter` and returns the one it replaces. Without any, a
// message is written to standard error and answered with kBoxAnswerOk.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

int ShowMessageBox(const Window* owner, std::string_view text, std::string_view caption,
                   unsigned type);

// A box captioned with the application's name and owned by its main window,
// as the framework's own messages are.
int ShowAppMessageBox(std::string_view text, unsigned type);

}  // namespace plat
