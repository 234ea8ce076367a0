// Dialog controls: statics, edit fields and push buttons.
//
// A control is a Window whose native side is a toolkit control; its text
// is UTF-8 here and in the backend. A button's click reaches its parent as
// a command carrying the button's identifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dialog_template.h"
#include "platform/window.h"

namespace lcdsim::plat {

// What a backend does for one control, beyond what every window does.
class NativeControl : public NativeWindow {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view utf8) = 0;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    // Edit fields select all their text; other controls ignore it.
    virtual void SelectAllText() = 0;
    // The selected range of an edit field as [start, end) in characters.
    virtual std::pair<int, int> Selection() const = 0;
};

class Control : public Window {
public:
    Control(ControlClass controlClass, std::uint32_t style)
        : m_class(controlClass), m_style(style) {}
    ~Control() override;

    ControlClass Class() const { return m_class; }
    bool IsTabStop() const { return (m_style & kStyleTabStop) != 0; }

    // Takes the control's native side; `parent` is its dialog.
    void Attach(std::unique_ptr<NativeControl> native, Window* parent, int id);

    std::string GetWindowText() const;
    void SetWindowText(std::string_view utf8);
    void SetFocus();
    bool HasFocus() const;
    void SelectAllText();
    std::pair<int, int> Selection() const;

private:
    NativeControl* NativeSide() const;

    ControlClass m_class;
    std::uint32_t m_style;
};

}  // namespace plat
