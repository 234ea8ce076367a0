// The process entry: everything goes to the framework's entry routine,
// which finds the application object and calls its InitInstance. The
// program takes no options; the arguments are passed on untouched.
#include "platform/qt/qt_backend.h"
#include "res/resources.h"

using namespace lcdsim;

int main(int argc, char** argv) {
    return plat::qt::EntryRoutine(SimulatorResources(), argc, argv);
}
