// lcdsim_bare_dialog: what start-up costs without our framework: a plain
// QDialog with the main dialog's 36 controls (labels, line edits and push
// buttons with the same texts and places) in the same font, shown, ended
// after its first paint. The yardstick for lcdsim_startup_probe.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialog_template.h"
#include "res/resources.h"

using namespace lcdsim;

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_done && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_done = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv) {
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    (void)argc;
    const plat::DialogTemplate& t = MainDialogTemplate();
    QDialog dialog;
    const QFont font(QStringLiteral("NanumGothic"), t.font.pointSize);
    dialog.setFont(font);
    dialog.setWindowTitle(QString::fromUtf8(t.caption));
    const QFontMetrics metrics(font);
    const int bx = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int by = metrics.height();
    const auto px = [&](const plat::DialogUnitRect& r) {
        return QRect(r.x * bx / 4, r.y * by / 8, r.cx * bx / 4, r.cy * by / 8);
    };
    dialog.setFixedSize(px(t.rect).size());
    for (const plat::ControlTemplate& c : t.controls) {
        const QString text = QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        switch (c.controlClass) {
        case plat::ControlClass::Static: w = new QLabel(text, &dialog); break;
        case plat::ControlClass::Edit: w = new QLineEdit(text, &dialog); break;
        case plat::ControlClass::Button: w = new QPushButton(text, &dialog); break;
        }
        w->setGeometry(px(c.rect));
    }
    FirstPaint watch;
    app.installEventFilter(&watch);
    dialog.show();
    return QApplication::exec();
}
