// The application object: its start-up runs the main dialog modally and
// then ends the program, which has no message loop of its own.
#pragma once

#include "platform/application.h"

namespace lcdsim {

class SimulatorApp : public plat::Application {
public:
    SimulatorApp();
    ~SimulatorApp() override;

    // Runs the dialog until it is accepted or cancelled; always false, so
    // the framework goes straight to its exit step.
    bool InitInstance() override;

    PLAT_DECLARE_COMMAND_TABLE()
};

}  // namespace lcdsim
