// Statics, edit fields and push buttons as Qt's own widgets.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/qt_internal.h"

namespace lcdsim::plat::qt {

namespace {

Qt::FocusPolicy FocusPolicyFor(const ControlTemplate& item) {
    if (item.controlClass == ControlClass::Static) return Qt::NoFocus;
    return (item.style & kStyleTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
}

QWidget* MakeWidget(Control& control, QWidget* parent, const ControlTemplate& item) {
    const QString text = QString::fromUtf8(item.text != nullptr ? item.text : "");
    switch (item.controlClass) {
    case ControlClass::Static: {
        // One line, clipped at the right, as a left-aligned static shows a
        // label with no space to break at.
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(false);
        label->setText(text);
        // A static takes no mouse input: the pointer reaches what lies
        // under it, as the panel under its placeholder.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlClass::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setFrame((item.style & kStyleBorder) != 0);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setText(text);
        return edit;
    }
    case ControlClass::Button: {
        auto* button = new QPushButton(text, parent);
        // Enter on a focused button is handled by the dialog, which clicks it.
        button->setAutoDefault(false);
        button->setDefault(false);
        QObject::connect(button, &QPushButton::clicked, button, [&control] {
            if (Window* dialog = control.Parent()) dialog->HandleCommand(control.Id());
        });
        return button;
    }
    }
    return new QWidget(parent);
}

class ControlNative : public NativeControl, public QtNative {
public:
    ControlNative(Control& control, QWidget* widget) : QtNative(control, widget) {}

    Rect ScreenRect() const override { return ChildScreenRect(Widget()); }
    Point ClientOrigin() const override { return ChildClientOrigin(Widget(), 0); }
    Size ClientSize() const override { return {Widget()->width(), Widget()->height()}; }
    void Move(const Rect& rect) override { Widget()->setGeometry(ToQRect(rect)); }
    // Qt paints its controls itself; the window's own pixels are never shown.
    void RequestPaint() override { PostPaint(); }
    void Present(const Rect&) override {}
    bool ShowsPixels() const override { return false; }

    std::string Text() const override { return TextOf(Widget()).toStdString(); }
    void SetText(std::string_view utf8) override {
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (auto* edit = qobject_cast<QLineEdit*>(Widget())) edit->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(Widget())) label->setText(text);
        else if (auto* button = qobject_cast<QPushButton*>(Widget())) button->setText(text);
    }
    void SetFocus() override { Widget()->setFocus(Qt::OtherFocusReason); }
    bool HasFocus() const override { return Widget()->window()->focusWidget() == Widget(); }
    void SelectAllText() override {
        if (auto* edit = qobject_cast<QLineEdit*>(Widget())) edit->selectAll();
    }
    std::pair<int, int> Selection() const override {
        const auto* edit = qobject_cast<const QLineEdit*>(Widget());
        if (edit == nullptr || !edit->hasSelectedText()) return {0, 0};
        const int start = static_cast<int>(edit->selectionStart());
        return {start, start + static_cast<int>(edit->selectedText().size())};
    }

private:
    static QString TextOf(const QWidget* widget) {
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
        if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
        return QString();
    }
};

}  // namespace

std::unique_ptr<NativeControl> CreateControlNative(Control& control, QWidget* parent,
                                                   const ControlTemplate& item,
                                                   const Rect& rectInClient) {
    QWidget* widget = MakeWidget(control, parent, item);
    widget->setFocusPolicy(FocusPolicyFor(item));
    widget->setGeometry(ToQRect(rectInClient));
    // Each control lies under the ones made before it.
    widget->lower();
    if ((item.style & kStyleVisible) != 0) widget->show();
    return std::make_unique<ControlNative>(control, widget);
}

}  // namespace plat::qt
