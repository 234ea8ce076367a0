// The simulator's resources as the framework looks them up, all in the
// language Korean: the main dialog's template, the application icon and the
// version record.
#pragma once

#include "platform/dialog_template.h"
#include "platform/module.h"

namespace lcdsim {

const plat::DialogTemplate& MainDialogTemplate();
const plat::IconResource& MainFrameIcon();
const plat::VersionRecord& SimulatorVersion();

// Everything above, for the framework's entry routine.
const plat::ModuleResources& SimulatorResources();

// "LCD Simulator 1.0.0": kept in the executable, where `strings` finds it.
extern const char kSimulatorVersionString[];

}  // namespace lcdsim
