// Template dialogs as QDialog windows.
//
// Qt's own dialog behaviour (exec, accept, reject, default buttons) is not
// used: the keys and the close box become our commands, and the modal run is
// a local event loop that EndModalLoop leaves.
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {

// CustomizeWindowHint turns off Qt's default decorations, so the window gets only the hints added
// here. The caption test compares against the whole mask: a style with just some of those bits
// gets no title.
Qt::WindowFlags FlagsFor(std::uint32_t style) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & kStyleCaption) == kStyleCaption) flags |= Qt::WindowTitleHint;
    if ((style & kStyleSystemMenu) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((style & kStyleMinimizeBox) != 0) flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// Turns Qt's events into HandleCommand and HandleResize calls on the Dialog, which decides what
// they mean. It holds only a reference, so the Dialog must still exist whenever an event arrives.
class DialogWidget : public QDialog {
public:
    DialogWidget(Dialog& dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) {}

    bool Minimized() const { return m_minimized; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A focused, enabled button is clicked, so its own clicked handler sends its id. With
            // the focus anywhere else, such as in an edit field, Enter counts as kIdOk.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && button->isEnabled())
                button->click();
            else
                m_dialog.HandleCommand(kIdOk);
            return;
        case Qt::Key_Escape: m_dialog.HandleCommand(kIdCancel); return;
        case Qt::Key_F1: m_dialog.HandleCommand(kIdHelp); return;
        // Goes past QDialog to QWidget, so that QDialog's own key handling never runs.
        default: QWidget::keyPressEvent(event);
        }
    }

    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event stops Qt from hiding the window by itself. The close box thus takes
        // the same path as Escape, and the dialog stays up unless the command ends it.
        event->ignore();
        m_dialog.HandleCommand(kIdCancel);
    }

    // The dialog sends the first notification itself, and a size it already
    // knows (showing the window, a move it made) is not news.
    void resizeEvent(QResizeEvent*) override {
        const Size known = m_dialog.KnownClientSize();
        if (!m_minimized && (width() != known.cx || height() != known.cy))
            Notify(kSizeRestored, size());
    }

    void changeEvent(QEvent* event) override {
        QDialog::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange) return;
        const bool minimized = (windowState() & Qt::WindowMinimized) != 0;
        // A state change also arrives for other reasons, such as maximising; only a switch into or
        // out of the minimised state is reported.
        if (minimized == m_minimized) return;
        // Set before Notify, because ClientSize() reads this flag and must already agree with the
        // size being reported if the handler asks for it.
        m_minimized = minimized;
        if (minimized)
            Notify(kSizeMinimized, QSize(0, 0));
        else
            Notify(kSizeRestored, size());
    }

private:
    void Notify(unsigned kind, QSize client) { m_dialog.HandleResize(kind, client.width(), client.height()); }

    Dialog& m_dialog;
    bool m_minimized = false;
};

// The Dialog's handle on its widget: calls from the framework go out through here, while events
// come back through DialogWidget. RunModalLoop and EndModalLoop work together through m_loop.
class DialogNative : public NativeDialog, public QtNative {
public:
    DialogNative(Dialog& dialog, DialogWidget* widget, DialogBaseUnits units)
        : QtNative(dialog, widget), m_widget(widget), m_units(units) {}
    ~DialogNative() override {
        if (m_loop != nullptr) m_loop->exit();
    }

    Rect ScreenRect() const override { return FromQRect(m_widget->frameGeometry()); }
    Point ClientOrigin() const override {
        const QPoint p = m_widget->mapToGlobal(QPoint(0, 0));
        return {p.x(), p.y()};
    }
    Size ClientSize() const override {
        // Matches the 0 x 0 sent with kSizeMinimized; the widget itself keeps its normal size
        // while minimised.
        if (m_widget->Minimized()) return {0, 0};
        return {m_widget->width(), m_widget->height()};
    }
    void Move(const Rect& rect) override {
        m_widget->move(rect.left, rect.top);
        m_widget->setFixedSize(rect.Width(), rect.Height());
    }
    // Qt paints the dialog's face itself.
    void RequestPaint() override { PostPaint(); }
    void Present(const Rect&) override {}
    bool ShowsPixels() const override { return false; }

    DialogBaseUnits BaseUnits() const override { return m_units; }
    std::unique_ptr<NativeControl> CreateControl(Control& control, const ControlTemplate& item,
                                                 const Rect& rectInClient) override {
        return CreateControlNative(control, m_widget, item, rectInClient);
    }
    void SetIcon(IconHandle icon, bool big) override {
        // Each call replaces one of the two pictures, and the QIcon is then rebuilt from both, so
        // setting the small icon keeps the big one. A null icon yields no image, which empties
        // that slot.
        const IconImage* image = ImageForSize(icon, big ? 32 : 16);
        (big ? m_big : m_small) = image != nullptr ? RenderIconImage(*image) : QImage();
        QIcon shown;
        for (const QImage* picture : {&m_big, &m_small})
            if (!picture->isNull()) shown.addPixmap(QPixmap::fromImage(*picture));
        m_widget->setWindowIcon(shown);
    }
    void Show() override {
        // Must come before show(): Qt does not apply a modality change to a window that is already
        // visible.
        m_widget->setWindowModality(Qt::ApplicationModal);
        m_widget->show();
        m_widget->activateWindow();
    }
    void RunModalLoop() override {
        QEventLoop loop;
        m_loop = &loop;
        // Blocks here while events are still delivered, until EndModalLoop, called from one of
        // their handlers, makes exec return.
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    void EndModalLoop() override {
        m_widget->hide();
        // Without a running loop, ending the dialog just hides the window.
        if (m_loop != nullptr) m_loop->exit();
    }

private:
    DialogWidget* m_widget;
    DialogBaseUnits m_units;
    QImage m_big, m_small;
    // Points at the local loop in RunModalLoop while that runs and is null otherwise, hence the
    // null tests before exit().
    QEventLoop* m_loop = nullptr;
};

// Centres on the owner's top-level window, or on the primary screen's free area when there is no
// owner. For an area of 1000 x 800 at (0, 0), QRect's centre is (499, 399), so a 300 x 200 dialog
// goes to (349, 299).
QPoint CentredOn(QSize size, QWidget* owner) {
    QRect area;
    if (owner != nullptr)
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    return area.center() - QPoint(size.width() / 2, size.height() / 2);
}

}  // namespace

std::unique_ptr<NativeDialog> DialogBackendImpl::CreateDialogWindow(Dialog& dialog,
                                                                    const DialogTemplate& dialogTemplate,
                                                                    Window* owner) {
    // The order matters: the font gives the base units, and these turn the template's size into
    // pixels. The same font goes to the widget and the same units to DialogNative, so that
    // BaseUnits() agrees with the size chosen here.
    const QFont font = ChooseDialogFont(dialogTemplate.font);
    const DialogBaseUnits units = MeasureBaseUnits(font);
    const Rect client = DialogUnitsToPixels({0, 0, dialogTemplate.rect.cx, dialogTemplate.rect.cy}, units);
    const QSize size(client.Width(), client.Height());
    QWidget* ownerWidget = owner != nullptr ? WidgetOf(*owner) : nullptr;

    auto* widget = new DialogWidget(dialog, ownerWidget);
    // Set while the widget is still hidden, since changing the flags of a visible window makes Qt
    // hide it.
    widget->setWindowFlags(FlagsFor(dialogTemplate.style));
    widget->setFont(font);
    widget->setWindowTitle(QString::fromUtf8(dialogTemplate.caption != nullptr ? dialogTemplate.caption : ""));
    // No sizing border: the template fixes the client area.
    widget->setFixedSize(size);
    widget->setSizeGripEnabled(false);
    widget->move(CentredOn(size, ownerWidget));
    return std::make_unique<DialogNative>(dialog, widget, units);
}

}  // namespace plat::qt
