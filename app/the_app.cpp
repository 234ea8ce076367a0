// The one application object, made during static initialisation, before
// the process entry hands control to the framework.
#include "simulator_app.h"

SimulatorApp theApp;
