#include "app/simulator_app.h"

#include "app/simulator_dlg.h"

namespace lcdsim {

PLAT_BEGIN_COMMAND_TABLE(SimulatorApp, plat::Application)
    plat::OnAppCommandEntry<plat::kIdHelp, &plat::Application::OnHelp>(),
PLAT_END_COMMAND_TABLE()

SimulatorApp::SimulatorApp() = default;
SimulatorApp::~SimulatorApp() = default;

bool SimulatorApp::InitInstance() {
    EnableControlContainer();
    Enable3dControls();  // nothing depends on the answer

    SimulatorDlg dlg;
    SetMainWindow(&dlg);
    dlg.DoModal();  // accepted, cancelled or never shown: the program ends alike
    return false;
}

}  // namespace lcdsim
