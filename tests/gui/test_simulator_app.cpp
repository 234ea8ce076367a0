// The application object: the modal run of the main dialog from
// InitInstance, the entry routine around it, and the Help command.
#include <QDialog>
#include <QTimer>

#include "platform/application.h"
#include "app/simulator_app.h"
#include "tests/gui/simulator_fixture.h"

using namespace lcdsim;

namespace simtest {
namespace {

// Returns at once instead of waiting for events, so the entry test cannot hang here, and counts
// its runs to show that the loop was not entered.
class RecordingLoop : public plat::MessageLoop {
public:
    int Run() override {
        ++runs;
        return 0;
    }
    int runs = 0;
};

// Message boxes are QDialogs too and are left out, so a true answer means that some other dialog
// still has a widget, hidden or shown.
bool AnyDialogWidgetLeft() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) != nullptr && !w->inherits("QMessageBox")) return true;
    return false;
}

class SimulatorApplication : public ::testing::Test {
protected:
    // While the modal run is on, looks at the dialog and then presses `key`
    // where its focus is.
    void WhileRunning(int key) {
        // InitInstance blocks until the dialog ends, so the look inside is queued beforehand: the
        // zero timer fires once the modal run processes events. The key it sends last is what lets
        // InitInstance return.
        QTimer::singleShot(0, [this, key] {
            auto* dlg = dynamic_cast<SimulatorDlg*>(app.MainWindow());
            seenDialog = dlg != nullptr;
            if (dlg == nullptr) return;
            QWidget* face = guitest::WidgetOf(dlg);
            seenVisible = face != nullptr && face->isVisible();
            seenPanelWindow = dlg->Panel().HasNativeWindow();
            seenWidth = dlg->FindControl(IDC_WIDTH)->GetWindowText();
            if (face == nullptr) return;
            QWidget* focus = face->focusWidget();
            Key(focus != nullptr ? focus : face, key);
        });
    }

    // Members are destroyed in reverse order, so `app` goes before the message recorder, the
    // resources and the backend it was built after.
    plat::qt::Backend backend;
    guitest::ScopedModule module{SimulatorResources()};
    guitest::MessageBoxRecorder boxes;
    SimulatorApp app;
    bool seenDialog = false, seenVisible = false, seenPanelWindow = false;
    std::string seenWidth;
};

TEST_F(SimulatorApplication, InitInstanceRunsTheDialogModallyAndReturnsFalse) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "cancelled" : "accepted");
        // The same `app` runs the dialog twice; without the reset the first run's findings would
        // satisfy the second.
        seenDialog = seenVisible = seenPanelWindow = false;
        WhileRunning(key);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_TRUE(seenDialog) << "the dialog is the main window during its run";
        EXPECT_TRUE(seenVisible);
        EXPECT_TRUE(seenPanelWindow);
        EXPECT_EQ(seenWidth, "128");
        EXPECT_EQ(app.MainWindow(), nullptr) << "cleared when the dialog's window went";
        EXPECT_FALSE(AnyDialogWidgetLeft());
        EXPECT_TRUE(app.ControlContainerEnabled());
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(SimulatorApplication, EntryRoutineEndsWithoutALoopAndIgnoresTheCommandLine) {
    char name[] = "/usr/local/bin/lcdsim";
    char a1[] = "--version";
    char a2[] = "-h";
    char a3[] = "picture.png";
    // The count passed with this array is 4, without the closing null. The directory in argv[0]
    // must be dropped, as the name is expected to be "lcdsim".
    char* argv[] = {name, a1, a2, a3, nullptr};
    RecordingLoop loop;
    WhileRunning(Qt::Key_Escape);
    const int code = plat::ApplicationMain(SimulatorResources(), 4, argv, loop);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loop.runs, 0) << "InitInstance returned false: no message loop";
    EXPECT_TRUE(seenDialog);
    EXPECT_EQ(seenWidth, "128") << "arguments change nothing";
    EXPECT_EQ(app.Name(), "lcdsim");
    EXPECT_FALSE(AnyDialogWidgetLeft());
}

TEST_F(SimulatorApplication, HelpGoesToTheFrameworksDefaultHandler) {
    const plat::AppCommandTable* table = SimulatorApp::ThisCommandTable();
    ASSERT_EQ(table->count, 1u);
    EXPECT_EQ(table->entries[0].id, plat::kIdHelp);
    // The table's base link leads from the simulator's commands to the framework's own.
    EXPECT_EQ(table->base(), plat::Application::ThisCommandTable());

    EXPECT_TRUE(app.OnCommand(plat::kIdHelp));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::kNoHelpMessage);
    EXPECT_FALSE(app.OnCommand(IDC_APPLY)) << "the application handles nothing else";
}

TEST_F(SimulatorApplication, F1InTheDialogReachesTheHelpHandler) {
    SimulatorDlg dlg;
    // InitInstance is not run here, so the test fills the main window slot itself; DestroyWindow
    // at the end empties it again.
    app.SetMainWindow(&dlg);
    ASSERT_TRUE(dlg.Create());
    Key(guitest::WidgetOf(&dlg)->focusWidget(), Qt::Key_F1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, plat::kNoHelpMessage);
    EXPECT_EQ(boxes.boxes[0].owner, &dlg);
    EXPECT_FALSE(dlg.IsEnded());
    dlg.DestroyWindow();
    EXPECT_EQ(app.MainWindow(), nullptr);
}

}  // namespace
}  // namespace simtest
