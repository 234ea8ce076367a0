// The one application object, made during static initialisation, before
// the process entry hands control to the framework.
#include "app/simulator_app.h"

namespace lcdsim {

SimulatorApp theApp;

}  // namespace lcdsim
