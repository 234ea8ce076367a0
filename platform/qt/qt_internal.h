// Pieces of the Qt backend shared among its files.
#pragma once

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QWidget>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/geometry.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/window.h"

namespace lcdsim::plat::qt {

inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Rect FromQRect(const QRect& r) {
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Delivers a window's requested paint from the event loop, after the input
// already queued: one posted event of low priority per request. Pending
// deliveries go with the object.
class PaintPoster : public QObject {
public:
    explicit PaintPoster(Window& window) : m_window(window) {}
    void Post();

protected:
    bool event(QEvent* e) override;

private:
    Window& m_window;
};

// What every native window of this backend shares: the widget it shows and
// the window object it belongs to. The widget is deleted with the native
// side; when Qt deletes the widget first (its parent went), the window
// object forgets its native side.
class QtNative {
public:
    QtNative(Window& window, QWidget* widget);
    virtual ~QtNative();
    QtNative(const QtNative&) = delete;
    QtNative& operator=(const QtNative&) = delete;

    QWidget* Widget() const { return m_widget; }

protected:
    void PostPaint() { m_poster.Post(); }

private:
    Window& m_window;
    QWidget* m_widget;
    PaintPoster m_poster;
    QMetaObject::Connection m_destroyed;
};

// Geometry of a child widget in the terms of NativeWindow.
Rect ChildScreenRect(const QWidget* widget);
Point ChildClientOrigin(const QWidget* widget, int border);

std::unique_ptr<NativeWindow> CreateRasterChild(Window& window, QWidget* parent,
                                                const Rect& rectInParent, std::uint32_t style);
std::unique_ptr<NativeControl> CreateControlNative(Control& control, QWidget* parent,
                                                   const ControlTemplate& item,
                                                   const Rect& rectInClient);

// The dialog font: the template's face when installed, otherwise a
// Korean-capable one, so that no label shows empty boxes.
QFont ChooseDialogFont(const DialogFont& font);
DialogBaseUnits MeasureBaseUnits(const QFont& font);

QImage RenderIconImage(const IconImage& image);

// Our pixels are 0x00BBGGRR words; Qt's backing store takes 0xFFRRGGBB
// (RGB32) as a plain copy, and any other format through a conversion of
// its own at every paint. So pixels are converted once, where they change,
// into RGB32 images that paints copy from: `count` pixels, or a whole
// buffer.
void ToRgb32(const Colour* from, QRgb* to, int count);
QImage ToRgb32Image(const PixelBuffer& pixels);

int PresentMessageBox(const MessageBoxRequest& request);

class WindowBackendImpl : public WindowBackend {
public:
    std::unique_ptr<NativeWindow> CreateChild(Window& window, Window& parent,
                                              const Rect& rectInParent, std::uint32_t style,
                                              int id) override;
};

class DialogBackendImpl : public DialogBackend {
public:
    std::unique_ptr<NativeDialog> CreateDialogWindow(Dialog& dialog,
                                                     const DialogTemplate& dialogTemplate,
                                                     Window* owner) override;
};

}  // namespace plat::qt
