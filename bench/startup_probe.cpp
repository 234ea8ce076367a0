// lcdsim_startup_probe: the simulator's start-up, exactly as lcdsim runs it,
// up to the first paint of the panel with the demonstration; then the
// dialog is cancelled and the program ends as it would. bench/callgrind.sh
// counts it against lcdsim_bare_dialog.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "app/simulator_app.h"
#include "lcd_wnd/lcd_wnd.h"
#include "platform/dialog.h"
#include "platform/qt/qt_backend.h"
#include "res/resource.h"
#include "res/resources.h"

using namespace lcdsim;

namespace {

// Ends the dialog once the panel's widget has shown a painted panel.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(plat::Application& app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_done) return false;
        auto* dialog = dynamic_cast<plat::Dialog*>(m_app.MainWindow());
        auto* panel = dialog != nullptr ? dynamic_cast<LcdWnd*>(dialog->GetControl(IDC_LCD)) : nullptr;
        if (panel == nullptr || plat::qt::WidgetOf(*panel) != watched || panel->PaintCount() == 0) return false;
        m_done = true;
        QMetaObject::invokeMethod(qApp, [dialog] { dialog->EndDialog(plat::kIdCancel); }, Qt::QueuedConnection);
        return false;
    }

private:
    plat::Application& m_app;
    bool m_done = false;
};

class ProbeApp : public SimulatorApp {
public:
    bool InitInstance() override {
        FirstPaint watch(*this);
        qApp->installEventFilter(&watch);
        SimulatorApp::InitInstance();
        qApp->removeEventFilter(&watch);
        return false;
    }
};

ProbeApp theApp;

}  // namespace

int main(int argc, char** argv) { return plat::qt::EntryRoutine(SimulatorResources(), argc, argv); }
