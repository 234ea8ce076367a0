/*
 * Connects the framework's windows, dialogs, shell and message presenters to Qt while a Backend
 * exists. The constructor saves the current hooks and installs its own; the destructor puts the
 * saved ones back, so nested Backends must end in reverse order of creation. QtNative ties a
 * framework Window to a QWidget and handles either side going first. Paint requests return to the
 * Window through Qt's event queue.
 */
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_shell.h"

namespace lcdsim::plat::qt {

namespace {
const QEvent::Type kDeliverPaint = static_cast<QEvent::Type>(QEvent::registerEventType());
}

void PaintPoster::Post() {
    // The queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new QEvent(kDeliverPaint), Qt::LowEventPriority);
}

bool PaintPoster::event(QEvent* e) {
    if (e->type() != kDeliverPaint) return QObject::event(e);
    m_window.DeliverPaint();
    return true;
}

QtNative::QtNative(Window& window, QWidget* widget)
    : m_window(window), m_widget(widget), m_poster(window) {
    m_destroyed = QObject::connect(widget, &QObject::destroyed, [this] {
        // Cleared first, because DetachNative runs the destructor, which would otherwise delete a
        // widget Qt is already destroying. No member may be touched after that call.
        m_widget = nullptr;
        m_window.DetachNative();  // destroys this object
    });
}

QtNative::~QtNative() {
    if (m_widget == nullptr) return;
    // Without this, deleting the widget would emit destroyed and call DetachNative on an object
    // already being torn down.
    QObject::disconnect(m_destroyed);
    delete m_widget;
}

Rect ChildScreenRect(const QWidget* widget) {
    return FromQRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

Point ChildClientOrigin(const QWidget* widget, int border) {
    const QPoint p = widget->mapToGlobal(QPoint(border, border));
    return {p.x(), p.y()};
}

QWidget* WidgetOf(const Window& window) {
    // Gives null both for a window without a native side and for one whose native side is not a
    // QtNative, so callers must check.
    const auto* native = dynamic_cast<const QtNative*>(window.Native());
    return native != nullptr ? native->Widget() : nullptr;
}

std::unique_ptr<NativeWindow> WindowBackendImpl::CreateChild(Window& window, Window& parent,
                                                             const Rect& rectInParent,
                                                             std::uint32_t style, int) {
    QWidget* parentWidget = WidgetOf(parent);
    if (parentWidget == nullptr) return nullptr;
    return CreateRasterChild(window, parentWidget, rectInParent, style);
}

struct Backend::Parts {
    WindowBackendImpl windows;
    DialogBackendImpl dialogs;
    ShellBackendImpl shell;
    WindowBackend* previousWindows = nullptr;
    DialogBackend* previousDialogs = nullptr;
    ShellBackend* previousShell = nullptr;
    MessageBoxPresenter previousPresenter;
    FileDialogPresenter previousFileDialogs;
};

namespace {

// Qt's own words (file dialogs, standard buttons, the progress dialog's
// Cancel) in Korean, like every label of the program, whatever the
// desktop's language. Installed once, for the life of the application.
void InstallKoreanTranslations() {
    static bool installed = false;
    // Without an application the flag stays false, so a later Backend can still install the
    // translation.
    if (installed || QCoreApplication::instance() == nullptr) return;
    installed = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // Set even when the translation fails to load, so default-locale formatting is Korean either
    // way.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
}

}  // namespace

Backend::Backend() : m_parts(std::make_unique<Parts>()) {
    InstallKoreanTranslations();
    m_parts->previousWindows = CurrentBackend();
    m_parts->previousDialogs = CurrentDialogBackend();
    SetBackend(&m_parts->windows);
    SetDialogBackend(&m_parts->dialogs);
    m_parts->previousPresenter = SetMessageBoxPresenter(PresentMessageBox);
    m_parts->previousShell = CurrentShellBackend();
    SetShellBackend(&m_parts->shell);
    m_parts->previousFileDialogs = SetFileDialogPresenter(PresentFileDialog);
}

Backend::~Backend() {
    // The installed backends live inside m_parts, which is freed after this body, so the hooks
    // must stop pointing there first.
    SetBackend(m_parts->previousWindows);
    SetDialogBackend(m_parts->previousDialogs);
    SetMessageBoxPresenter(std::move(m_parts->previousPresenter));
    SetShellBackend(m_parts->previousShell);
    SetFileDialogPresenter(std::move(m_parts->previousFileDialogs));
}

}  // namespace plat::qt
