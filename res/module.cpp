/*
 * Gathers the dialog, the icon and the version record into one table, built on the first call and
 * shared afterwards.
 */
#include "res/resources.h"

namespace lcdsim {

const plat::ModuleResources& SimulatorResources() {
    static const plat::DialogTemplate* const dialogs[] = {&MainDialogTemplate()};
    static const plat::IconResource* const icons[] = {&MainFrameIcon()};
    static const plat::ModuleResources module{dialogs, icons, &SimulatorVersion()};
    return module;
}

}  // namespace lcdsim
