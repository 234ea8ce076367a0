// The live window over Qt: a top-level widget that shows a copy of the
// caller's picture and queues what the keyboard and the mouse do.
//
// The window can be resized, maximised and put full screen (F11); the
// picture then grows by the largest whole factor of device pixels that
// fits, centred, so that every picture pixel stays an equal square of
// device pixels at any device pixel ratio. Ctrl+0 gives back the original
// size: one picture pixel as close to one logical pixel as whole device
// pixels allow.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <deque>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/qt/live_window.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {

bool OnProcessMainThread() { return syscall(SYS_gettid) == getpid(); }

// The process's widget application, started here when there is none.
QApplication* WidgetApplication(LiveOpenResult& result) {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        auto* app = qobject_cast<QApplication*>(existing);
        if (app == nullptr) {
            result = LiveOpenResult::NoWidgets;
            return nullptr;
        }
        if (QThread::currentThread() != app->thread()) {
            result = LiveOpenResult::WrongThread;
            return nullptr;
        }
        return app;
    }
    if (!OnProcessMainThread()) {
        result = LiveOpenResult::WrongThread;
        return nullptr;
    }
    if (!DisplayAvailable()) {
        result = LiveOpenResult::NoDisplay;
        return nullptr;
    }
    // Qt keeps argc and argv for its whole life, and it cannot be started a
    // second time in one process, so the application lives until the end.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    return new QApplication(argc, argv);
}

LiveEvent::Key KeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Up: return LiveEvent::Key::Up;
    case Qt::Key_Down: return LiveEvent::Key::Down;
    case Qt::Key_Left: return LiveEvent::Key::Left;
    case Qt::Key_Right: return LiveEvent::Key::Right;
    case Qt::Key_Return:
    case Qt::Key_Enter: return LiveEvent::Key::Enter;
    case Qt::Key_Escape: return LiveEvent::Key::Escape;
    case Qt::Key_Backspace: return LiveEvent::Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return LiveEvent::Key::Tab;
    case Qt::Key_Space: return LiveEvent::Key::Space;
    default: return LiveEvent::Key::Other;
    }
}

LiveEvent::Button ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return LiveEvent::Button::Left;
    case Qt::RightButton: return LiveEvent::Button::Right;
    case Qt::MiddleButton: return LiveEvent::Button::Middle;
    default: return LiveEvent::Button::None;
    }
}

// What a key types, without the control characters of Enter, Tab and the like.
std::string PrintableText(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) kept += c;
    const QByteArray utf8 = kept.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Floor division, for pointer positions left of or above the picture.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

class LiveWidget : public QWidget {
public:
    LiveWidget() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // Korean is typed through an input method, which hands over whole
        // syllables rather than keys.
        setAttribute(Qt::WA_InputMethodEnabled);
    }

    void SetPicture(const PixelBuffer& pixels) {
        const bool sizeChanged = pixels.Width() != m_image.width() || pixels.Height() != m_image.height();
        m_image = ToRgb32Image(pixels);
        m_scaled = QImage();
        if (sizeChanged) {
            setMinimumSize(1, 1);
            // A window the user has not resized follows the picture.
            if ((!isVisible() || size() == m_originalSize) && !isFullScreen() && !isMaximized())
                ToOriginalSize();
        }
        update();
    }

    // One picture pixel in whole device pixels, as near one logical pixel
    // as they come: 1 at a ratio of 1, 2 at 1.5 and 2.
    int OriginalFactor() const { return std::max(1, static_cast<int>(std::lround(devicePixelRatioF()))); }

    void ToOriginalSize() {
        if (m_image.isNull()) return;
        const double ratio = devicePixelRatioF();
        const int k = OriginalFactor();
        if (isFullScreen() || isMaximized()) showNormal();
        m_originalSize = QSize(static_cast<int>(std::ceil(m_image.width() * k / ratio)),
                               static_cast<int>(std::ceil(m_image.height() * k / ratio)));
        resize(m_originalSize);
    }

    // Where the picture lies, in device pixels, and its whole factor.
    struct Placement {
        int factor = 1;
        QPoint offset;  // device pixels
    };
    Placement Place() const {
        const double ratio = devicePixelRatioF();
        const int deviceWidth = static_cast<int>(std::lround(width() * ratio));
        const int deviceHeight = static_cast<int>(std::lround(height() * ratio));
        Placement p;
        if (m_image.isNull()) return p;
        p.factor = std::max(1, std::min(deviceWidth / m_image.width(), deviceHeight / m_image.height()));
        p.offset = QPoint((deviceWidth - m_image.width() * p.factor) / 2,
                          (deviceHeight - m_image.height() * p.factor) / 2);
        return p;
    }

    // A widget position to picture pixels: the device pixel it lies in,
    // floored, then the picture pixel that device pixel shows.
    QPoint PicturePoint(const QPointF& at) const {
        const double ratio = devicePixelRatioF();
        const Placement p = Place();
        const int dx = static_cast<int>(std::floor(at.x() * ratio)) - p.offset.x();
        const int dy = static_cast<int>(std::floor(at.y() * ratio)) - p.offset.y();
        return {FloorDiv(dx, p.factor), FloorDiv(dy, p.factor)};
    }

    bool Pop(LiveEvent& event) {
        if (m_events.empty()) return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

    // The loop a Next() call runs while waiting, which any event ends.
    void SetWaiting(QEventLoop* loop) { m_waiting = loop; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double ratio = devicePixelRatioF();
        const Placement p = Place();
        // The scaled picture in device pixels, drawn 1:1 onto the device.
        if (m_scaled.isNull() || m_scaled.width() != m_image.width() * p.factor) {
            m_scaled = p.factor == 1 ? m_image
                                     : m_image.scaled(m_image.size() * p.factor, Qt::IgnoreAspectRatio,
                                                      Qt::FastTransformation);
        }
        m_scaled.setDevicePixelRatio(ratio);
        const QRectF picture(p.offset.x() / ratio, p.offset.y() / ratio, m_scaled.width() / ratio,
                             m_scaled.height() / ratio);
        for (const QRect& r : QRegion(rect()) - QRegion(picture.toAlignedRect())) painter.fillRect(r, Qt::black);
        if (!m_scaled.isNull()) painter.drawImage(picture.topLeft(), m_scaled);
    }

    void resizeEvent(QResizeEvent*) override { update(); }

    void keyPressEvent(QKeyEvent* e) override {
        // The window's own keys: full screen and the original size.
        if (e->key() == Qt::Key_F11 && e->modifiers() == Qt::NoModifier) {
            if (!e->isAutoRepeat()) isFullScreen() ? showNormal() : showFullScreen();
            return;
        }
        if (e->key() == Qt::Key_0 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            ToOriginalSize();
            return;
        }
        PushKey(LiveEvent::Kind::KeyDown, e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F11 && e->modifiers() == Qt::NoModifier) return;
        if (e->key() == Qt::Key_0 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) return;
        if (!e->isAutoRepeat()) PushKey(LiveEvent::Kind::KeyUp, e);
    }
    void mousePressEvent(QMouseEvent* e) override { PushMouse(LiveEvent::Kind::MouseDown, e, e->button()); }
    void mouseReleaseEvent(QMouseEvent* e) override { PushMouse(LiveEvent::Kind::MouseUp, e, e->button()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { PushMouse(LiveEvent::Kind::MouseDown, e, e->button()); }
    void mouseMoveEvent(QMouseEvent* e) override { PushMouse(LiveEvent::Kind::MouseMove, e, Qt::NoButton); }
    // A finished composition arrives as one key that typed it, down and up.
    void inputMethodEvent(QInputMethodEvent* e) override {
        const std::string text = PrintableText(e->commitString());
        if (!text.empty())
            for (const LiveEvent::Kind kind : {LiveEvent::Kind::KeyDown, LiveEvent::Kind::KeyUp}) {
                LiveEvent event;
                event.kind = kind;
                event.text = text;
                Push(std::move(event));
            }
        e->accept();
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return true;
        return QWidget::inputMethodQuery(query);
    }
    // The program decides: the window stays until it is closed through the API.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        LiveEvent event;
        event.kind = LiveEvent::Kind::Close;
        Push(std::move(event));
    }
    // Tab and Backtab are keys of the program, not focus moves.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void PushKey(LiveEvent::Kind kind, QKeyEvent* e) {
        LiveEvent event;
        event.kind = kind;
        event.key = KeyOf(e->key());
        event.text = PrintableText(e->text());
        Push(std::move(event));
    }

    void PushMouse(LiveEvent::Kind kind, QMouseEvent* e, Qt::MouseButton button) {
        LiveEvent event;
        event.kind = kind;
        const QPoint at = PicturePoint(e->position());
        event.x = at.x();
        event.y = at.y();
        event.button = ButtonOf(button);
        Push(std::move(event));
    }

    void Push(LiveEvent event) {
        m_events.push_back(std::move(event));
        if (m_waiting != nullptr) m_waiting->quit();
    }

    QImage m_image;   // the caller's picture, one pixel a picture pixel
    QImage m_scaled;  // the same at the present whole factor
    QSize m_originalSize;  // what ToOriginalSize() last gave
    std::deque<LiveEvent> m_events;
    QEventLoop* m_waiting = nullptr;
};

class QtLiveWindow : public LiveWindow {
public:
    explicit QtLiveWindow(const std::string& title) : m_widget(new LiveWidget) {
        m_widget->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    }
    // Off the widget's thread it can only be handed to that thread to delete.
    ~QtLiveWindow() override {
        if (m_widget.isNull()) return;
        if (QThread::currentThread() == m_widget->thread())
            delete m_widget.data();
        else
            m_widget->deleteLater();
    }

    void Show(const PixelBuffer& pixels) override {
        if (m_widget.isNull()) return;
        m_widget->SetPicture(pixels);
        if (!m_widget->isVisible()) {
            m_widget->show();
            m_widget->activateWindow();
        }
        QCoreApplication::processEvents();
    }

    bool Next(LiveEvent& event, int timeoutMs) override {
        // A widget the host application deleted can only be closed.
        if (m_widget.isNull()) {
            event = LiveEvent{};
            return true;
        }
        if (m_widget->Pop(event)) return true;
        QCoreApplication::processEvents();
        if (m_widget.isNull()) return Next(event, 0);
        if (m_widget->Pop(event)) return true;
        if (timeoutMs == 0) return false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (timeoutMs > 0) timer.start(timeoutMs);
        m_widget->SetWaiting(&loop);
        QObject::connect(m_widget.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        if (m_widget.isNull()) return Next(event, 0);
        m_widget->SetWaiting(nullptr);
        return m_widget->Pop(event);
    }

private:
    QPointer<LiveWidget> m_widget;
};

}  // namespace

std::unique_ptr<LiveWindow> OpenLiveWindow(const std::string& title, LiveOpenResult& result) {
    if (WidgetApplication(result) == nullptr) return nullptr;
    result = LiveOpenResult::Opened;
    return std::make_unique<QtLiveWindow>(title);
}

}  // namespace plat::qt
