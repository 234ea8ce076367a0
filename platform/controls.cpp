/*
 * Forwards a control's text, focus and selection calls to its native side. Before Attach, or once
 * the native side is gone, setters do nothing and queries return empty text, false or an empty
 * range.
 */
#include "platform/controls.h"

namespace lcdsim::plat {

Control::~Control() = default;

void Control::Attach(std::unique_ptr<NativeControl> native, Window* parent, int id) {
    // A null native side, as from a backend that could not make the control, leaves the object
    // unattached.
    if (native) AttachNative(std::move(native), parent, id);
}

// Every native window a control holds was made as a NativeControl.
NativeControl* Control::NativeSide() const { return static_cast<NativeControl*>(Native()); }

std::string Control::GetWindowText() const {
    return HasNativeWindow() ? NativeSide()->Text() : std::string();
}

void Control::SetWindowText(std::string_view utf8) {
    if (HasNativeWindow()) NativeSide()->SetText(utf8);
}

void Control::SetFocus() {
    if (HasNativeWindow()) NativeSide()->SetFocus();
}

bool Control::HasFocus() const { return HasNativeWindow() && NativeSide()->HasFocus(); }

void Control::SelectAllText() {
    if (HasNativeWindow()) NativeSide()->SelectAllText();
}

std::pair<int, int> Control::Selection() const {
    return HasNativeWindow() ? NativeSide()->Selection() : std::pair<int, int>{0, 0};
}

}  // namespace plat
