// Helpers for tests that drive windows and dialogs through the Qt backend.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/module.h"
#include "platform/qt/qt_backend.h"
#include "platform/window.h"

using namespace lcdsim;

namespace guitest {

// Makes `module` current for as long as it lives.
class ScopedModule {
public:
    explicit ScopedModule(const plat::ModuleResources& module) : m_previous(plat::CurrentModule()) {
        plat::SetCurrentModule(&module);
    }
    ~ScopedModule() { plat::SetCurrentModule(m_previous); }
    ScopedModule(const ScopedModule&) = delete;
    ScopedModule& operator=(const ScopedModule&) = delete;

private:
    const plat::ModuleResources* m_previous;
};

// Takes every message box instead of showing it, answers it with its only
// button at once, and keeps what it was asked to show. `onShow`, when set,
// runs while the box would be on the screen.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        m_previous = plat::SetMessageBoxPresenter([this](const plat::MessageBoxRequest& request) {
            boxes.push_back(request);
            if (onShow) onShow(request);
            return answer;
        });
    }
    ~MessageBoxRecorder() { plat::SetMessageBoxPresenter(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<plat::MessageBoxRequest> boxes;
    std::function<void(const plat::MessageBoxRequest&)> onShow;
    int answer = plat::kBoxAnswerOk;  // what every box is answered

private:
    plat::MessageBoxPresenter m_previous;
};

// Runs the event loop's pending work: posted events (paint deliveries among
// them) and what they post in turn.
inline void PumpEvents(int turns = 5) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Pumps until `done` holds, at most `turns` loop turns; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int turns = 200) {
    for (int i = 0; i < turns && !done(); ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return done();
}

// Pumps until the window's gathered repaint area has been painted.
inline bool PumpUntilPainted(const plat::Window& window) {
    return PumpUntil([&window] { return window.PendingUpdate().IsEmpty(); });
}

inline QWidget* WidgetOf(const plat::Window* window) {
    return window != nullptr ? plat::qt::WidgetOf(*window) : nullptr;
}

// The client area of `window` as its widget paints it on the screen; a null
// image when it has no widget from the Qt backend.
inline QImage GrabClient(const plat::Window& window) {
    QWidget* widget = plat::qt::WidgetOf(window);
    if (widget == nullptr) return QImage();
    const plat::Point origin = window.Native()->ClientOrigin();
    const plat::Size size = window.Native()->ClientSize();
    const QPoint offset = widget->mapFromGlobal(QPoint(origin.x, origin.y));
    return widget->grab(QRect(offset, QSize(size.cx, size.cy))).toImage();
}

// The widget of the dialog's control `id`, as the given widget class.
template <class W>
W* ControlWidget(const plat::Dialog& dialog, int id) {
    return qobject_cast<W*>(WidgetOf(dialog.FindControl(id)));
}

// The colour of a pixel of our raster, as Qt stores it.
inline QRgb ToQRgb(plat::Colour c) { return qRgb(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)); }

}  // namespace guitest
