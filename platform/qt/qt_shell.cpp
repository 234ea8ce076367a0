// The shell operations over Qt: QMenu, QShortcut, QToolTip, QClipboard,
// QFileDialog (Qt's own widgets, not the desktop's, so that every save asks
// the same way before it replaces a file), QFileSystemWatcher,
// QProgressDialog over a worker thread, and QSettings.
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <atomic>
#include <exception>
#include <thread>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_internal.h"
#include "platform/qt/qt_shell.h"

namespace lcdsim::plat::qt {

namespace {

// The writes of one save (truncate, write, rename, chmod) arrive as several
// notifications, and a program may write a file in several pieces; one
// report follows once the file has been quiet this long.
constexpr int kSettleMs = 200;
// How often a progress dialog looks at how far its work has come.
constexpr int kProgressPollMs = 50;
constexpr int kProgressSteps = 1000;

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Fills `menu` in order and calls itself for submenus. An item without text becomes a separator,
// even if it has a submenu. Neighbouring radio items share one action group, and an item that is
// not a radio item ends the group: radio, radio, plain, radio gives a group of two and a group of
// one.
void AddItems(QMenu& menu, const std::vector<MenuItem>& items) {
    QActionGroup* group = nullptr;
    for (const MenuItem& item : items) {
        if (!item.radio) group = nullptr;
        if (item.text.empty()) {
            menu.addSeparator();
        } else if (!item.submenu.empty()) {
            QMenu* sub = menu.addMenu(FromUtf8(item.text));
            sub->setEnabled(item.enabled);
            AddItems(*sub, item.submenu);
        } else {
            QAction* action = menu.addAction(FromUtf8(item.text));
            // TrackPopupMenu() reads the id back from here once the action is chosen.
            action->setData(item.id);
            action->setEnabled(item.enabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            if (item.radio && item.checkable) {
                // An action group is exclusive by default, so checking one action unchecks the
                // others. The menu owns the group, which therefore lasts as long as its actions.
                if (group == nullptr) group = new QActionGroup(&menu);
                group->addAction(action);
            }
        }
    }
}

// Qt's codes for capital letters and digits equal their ASCII codes, so these pass through
// unchanged. Function keys are moved by their distance from F1: kKeyF1 + 4 gives Qt::Key_F5.
// Anything else, lower-case letters included, gives 0, which AddAccelerator() takes as "no such
// key".
int QtKey(unsigned key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<int>(key);
    if (key >= kKeyF1 && key <= kKeyF12) return Qt::Key_F1 + static_cast<int>(key - kKeyF1);
    return 0;
}

QKeyCombination QtChord(const Accelerator& a) {
    Qt::KeyboardModifiers modifiers;
    if ((a.modifiers & kModControl) != 0) modifiers |= Qt::ControlModifier;
    if ((a.modifiers & kModShift) != 0) modifiers |= Qt::ShiftModifier;
    if ((a.modifiers & kModAlt) != 0) modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(QtKey(a.key)));
}

// Local files among dropped URLs, as UTF-8 paths.
std::vector<std::string> LocalPaths(const QMimeData* data) {
    // Order is kept and links that are not local files are skipped, so an empty result means there
    // is nothing here to open.
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// Takes the drag-and-drop events of a window's widget.
class DropFilter : public QObject {
public:
    // The parent owns the filter. The window is held by reference and must outlive the events
    // delivered here.
    DropFilter(Window& window, QObject* parent) : QObject(parent), m_window(window) {}

protected:
    // True ends the event here; false lets it go on to the widget as if there were no filter.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives both the enter and the move event from QDropEvent, so one cast serves the
            // two cases.
            auto* drag = static_cast<QDropEvent*>(event);
            if (LocalPaths(drag->mimeData()).empty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> paths = LocalPaths(drop->mimeData());
            if (paths.empty()) return false;
            drop->acceptProposedAction();
            m_window.HandleDropFiles(paths);
            return true;
        }
        default: return false;
        }
    }

private:
    Window& m_window;
};

// Watches the file and also its directory, since only the directory can tell that a missing file
// has appeared or a replaced one is back. Each notification restarts the settle timer: with
// changes at 0, 50 and 120 ms, the one Poke() comes at about 320 ms. A change to another file in
// the directory leads to a Poke() too, so it means "look again", not "this file changed".
class QtFileWatcher : public NativeFileWatcher {
public:
    // The path is made absolute once, so a later change of the working directory does not matter.
    // `watcher` is kept by reference and must outlive this object.
    QtFileWatcher(FileWatcher& watcher, const QString& path)
        : m_path(QFileInfo(path).absoluteFilePath()) {
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        QObject::connect(&m_settle, &QTimer::timeout, [this, &watcher] {
            // The new file is watched before the report goes out, so that changes made while the
            // report is handled are noticed too.
            Rewatch();
            watcher.Poke();
        });
        // Starting a timer that is already running begins its interval anew; this is what joins a
        // burst into one report.
        const auto poked = [this] { m_settle.start(); };
        QObject::connect(&m_qt, &QFileSystemWatcher::fileChanged, poked);
        QObject::connect(&m_qt, &QFileSystemWatcher::directoryChanged, poked);
        m_qt.addPath(QFileInfo(m_path).absolutePath());
        Rewatch();
    }

    // Only the directory counts: a file that does not exist yet is still being watched for.
    bool Watching() const { return !m_qt.directories().isEmpty(); }

private:
    // A file replaced by a rename is a new file; Qt drops the old one.
    void Rewatch() {
        // Qt cannot add a path that does not exist; the directory's next notification brings
        // another try.
        if (!m_qt.files().contains(m_path) && QFileInfo::exists(m_path)) m_qt.addPath(m_path);
    }

    QString m_path;
    QFileSystemWatcher m_qt;
    QTimer m_settle;
};

// A finished PNG on the clipboard. Other programs are handed these bytes as
// they are; a QImage is decoded from them only for this process's own
// paste, which the simulator never asks for.
class PngMimeData : public QMimeData {
public:
    explicit PngMimeData(QByteArray png) { setData(QStringLiteral("image/png"), std::move(png)); }

    // The second name is the one Qt looks for when asked whether the data holds an image; without
    // it hasImage() would be false.
    QStringList formats() const override {
        return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        // The data() call comes back into this method with image/png, which goes to the base
        // class, so the recursion ends after one step.
        if (mimeType == QLatin1String("application/x-qt-image"))
            return QImage::fromData(data(QStringLiteral("image/png")), "PNG");
        return QMimeData::retrieveData(mimeType, type);
    }
};

// Shared by two threads: the worker writes `step` and reads `cancelled`, the GUI thread does the
// reverse. Relaxed order is enough because no other data is published through either value.
class WorkerProgress : public Progress {
public:
    bool Cancelled() const override { return cancelled.load(std::memory_order_relaxed); }
    void Report(double fraction) override {
        // Out-of-range fractions are clamped and the product is cut, not rounded: 1.2 gives 1000
        // and 0.4567 gives 456.
        fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
        step.store(static_cast<int>(fraction * kProgressSteps), std::memory_order_relaxed);
    }

    std::atomic<bool> cancelled{false};
    std::atomic<int> step{0};
};

// $XDG_CONFIG_HOME/lcdsim/lcdsim.conf; Qt shares one cache of the file
// between these objects.
std::unique_ptr<QSettings> Settings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("lcdsim"),
                                       QStringLiteral("lcdsim"));
}

}  // namespace

// Blocks in a nested event loop until the menu closes. A dismissed menu returns 0, so an item with
// id 0 could not be told from no choice.
int ShellBackendImpl::TrackPopupMenu(const std::vector<MenuItem>& items, const Window& owner,
                                     Point screenPoint) {
    QMenu menu(WidgetOf(owner));
    AddItems(menu, items);
    const QAction* chosen = menu.exec(QPoint(screenPoint.x, screenPoint.y));
    // The action belongs to `menu`, so its id is read before the menu goes out of scope.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

// Does nothing for a window without a widget or a key QtKey() does not know. The widget owns the
// shortcut; the id is copied because `accelerator` may be gone when the key is pressed.
void ShellBackendImpl::AddAccelerator(Window& window, const Accelerator& accelerator) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr || QtKey(accelerator.key) == 0) return;
    auto* shortcut = new QShortcut(QKeySequence(QtChord(accelerator)), widget);
    // Works wherever the focus is inside the widget's active top-level window. Two enabled
    // shortcuts with the same chord there are ambiguous to Qt, and then `activated` is not
    // emitted.
    shortcut->setContext(Qt::WindowShortcut);
    const int id = accelerator.commandId;
    QObject::connect(shortcut, &QShortcut::activated, [&window, id] { window.HandleCommand(id); });
}

void ShellBackendImpl::ShowTooltip(Window& window, Point clientPoint, std::string_view utf8) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    // QToolTip expects global coordinates.
    const Point at = window.ClientToScreen(clientPoint);
    // A tip that stays up for as long as the pointer hovers.
    QToolTip::showText(QPoint(at.x, at.y), FromUtf8(utf8), widget, QRect(), 1 << 30);
}

void ShellBackendImpl::HideTooltip(Window& window) {
    // Qt shows one tip for the whole application, so this hides it whichever window it was shown
    // for.
    if (WidgetOf(window) != nullptr) QToolTip::hideText();
}

void ShellBackendImpl::SetFocus(Window& window) {
    if (QWidget* widget = WidgetOf(window)) widget->setFocus(Qt::MouseFocusReason);
}

void ShellBackendImpl::DragAcceptFiles(Window& window, bool accept) {
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return;
    // Without this Qt delivers no drag or drop events to the widget, and a filter on it would have
    // nothing to see.
    widget->setAcceptDrops(accept);
    auto* filter = widget->findChild<DropFilter*>(QString(), Qt::FindDirectChildrenOnly);
    if (accept && filter == nullptr) {
        widget->installEventFilter(new DropFilter(window, widget));
    } else if (!accept && filter != nullptr) {
        delete filter;
    }
}

bool ShellBackendImpl::SetClipboardPng(std::string png) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    // The byte array copies the string's bytes, and the clipboard takes ownership of the new
    // object.
    clipboard->setMimeData(new PngMimeData(QByteArray(png.data(), static_cast<qsizetype>(png.size()))));
    return true;
}

// Runs `work` on a second thread while this one keeps handling events, and returns only when the
// work has ended. The result is false if cancel was pressed at any time before that, even if the
// work ran to its end. An exception from the work is thrown again here and takes precedence over a
// cancel.
bool ShellBackendImpl::RunWithProgress(const Window* owner, std::string_view label, const LongWork& work) {
    QWidget* ownerWidget = owner != nullptr ? WidgetOf(*owner) : nullptr;
    WorkerProgress progress;
    // Needs no lock: the worker writes it, and it is read only after join().
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QEventLoop loop;
    // The dialog is modal from the start, so nothing in its owner's window
    // can act on the panel, or end the dialog, while the work runs.
    QProgressDialog dialog(FromUtf8(label), QProgressDialog::tr("Cancel"), 0, kProgressSteps, ownerWidget);
    dialog.setWindowTitle(QStringLiteral("LCD Simulator"));
    dialog.setWindowModality(ownerWidget != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Otherwise the dialog would reset and close itself on reaching the last step, though the work
    // may still be running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // Qt otherwise waits a few seconds before showing the dialog; with 0 it appears at the first
    // setValue().
    dialog.setMinimumDuration(0);
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        // This only asks: the thread goes on until the work itself checks Cancelled() and returns.
        progress.cancelled = true;
        dialog.setLabelText(QStringLiteral("취소하는 중…"));
    });
    QTimer poll;
    poll.setInterval(kProgressPollMs);
    // Widgets may be touched only on the GUI thread, so the worker just stores a number and this
    // timer carries it to the dialog.
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (!progress.Cancelled()) dialog.setValue(progress.step.load(std::memory_order_relaxed));
    });
    poll.start();
    std::thread worker([&] {
        // An exception that left the thread's function would end the program, so it is kept and
        // handed to the caller's thread.
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the quit is posted. The other way round, the loop could end, find `done`
        // still false and start again with no further quit to end it.
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The quit may come before the loop runs; it is queued, so it still ends it.
    while (!done) loop.exec();
    // The worker may still be posting its quit when `done` is seen; joining keeps `loop` and the
    // other captured locals alive until it has finished.
    worker.join();
    poll.stop();
    dialog.hide();
    if (failure) std::rethrow_exception(failure);
    return !progress.Cancelled();
}

std::optional<std::string> ShellBackendImpl::LoadSetting(std::string_view key) {
    const QVariant value = Settings()->value(FromUtf8(key));
    // Only a missing key gives nullopt; a key stored with an empty value gives an empty string.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void ShellBackendImpl::SaveSetting(std::string_view key, std::string_view value) {
    const auto settings = Settings();
    settings->setValue(FromUtf8(key), FromUtf8(value));
    // Writes the change out now, without waiting for Qt to do so later.
    settings->sync();
}

std::unique_ptr<NativeFileWatcher> ShellBackendImpl::CreateFileWatcher(FileWatcher& watcher,
                                                                       const std::string& path) {
    auto native = std::make_unique<QtFileWatcher>(watcher, QString::fromStdString(path));
    // Fails when the directory cannot be watched, for example because it does not exist; a missing
    // file alone is no failure.
    if (!native->Watching()) return nullptr;
    return native;
}

// Returns the absolute path and the index of the chosen filter in request.filters, or nullopt if
// the user backs out. `names` runs parallel to request.filters, so a filter's text leads back to
// its index; of two filters with the same label and patterns, the first is found.
std::optional<FileDialogChoice> PresentFileDialog(const FileDialogRequest& request) {
    const QWidget* ownerWidget = request.owner != nullptr ? WidgetOf(*request.owner) : nullptr;
    QFileDialog dialog(const_cast<QWidget*>(ownerWidget), FromUtf8(request.caption),
                       QString::fromStdString(request.initialPath));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList names;
    for (const FileFilter& f : request.filters)
        names << FromUtf8(f.label) + " (" + FromUtf8(f.patterns) + ")";
    dialog.setNameFilters(names);
    // An index out of range, such as the -1 of a failed indexOf(), gives an empty suffix, and then
    // nothing is added to the typed name.
    const auto suffixOf = [&request](qsizetype i) {
        return i >= 0 && static_cast<std::size_t>(i) < request.filters.size()
                   ? QString::fromStdString(request.filters[static_cast<std::size_t>(i)].suffix)
                   : QString();
    };
    // An index past the end leaves Qt's own first selection and sets no default suffix.
    if (request.initialFilter < request.filters.size()) {
        dialog.selectNameFilter(names[static_cast<qsizetype>(request.initialFilter)]);
        dialog.setDefaultSuffix(suffixOf(static_cast<qsizetype>(request.initialFilter)));
    }
    // Keeps the suffix added to a name typed without one in step with the filter the user picks.
    // The first suffix is set above, as this handler sees only later choices.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(suffixOf(names.indexOf(filter)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // A filter text that is not found is reported as index 0.
    const qsizetype filter = names.indexOf(dialog.selectedNameFilter());
    return FileDialogChoice{QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString(),
                            filter >= 0 ? static_cast<std::size_t>(filter) : 0};
}

}  // namespace plat::qt
