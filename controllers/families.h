// The controller families, one class each, made for a module's wiring.
// Only the modules table (modules.cpp) makes them; everyone else goes
// through MakeModule.
#pragma once

#include <memory>

#include "controllers/controller.h"

namespace lcdsim::controllers {

enum class SsdVariant { Ssd1306, Ssd1309, Sh1106 };
// Glass x = segBase - SEG; glass y = rows-1 - the COM line the module's own
// COM pin configuration puts on that pin.
struct SsdWiring {
    SsdVariant variant = SsdVariant::Ssd1306;
    int segBase = 127;
    bool alternativeComPins = true;
};
std::unique_ptr<Controller> MakeSsd13xx(Glass& glass, const SsdWiring& wiring);

enum class St7565Variant { St7565, Uc1701 };
// Glass x = segBase - SEG, glass y = COM.
std::unique_ptr<Controller> MakeSt7565(Glass& glass, St7565Variant variant, int segBase);

// `chips` chips of 64 columns side by side, chip 1 leftmost.
std::unique_ptr<Controller> MakeKs0108(Glass& glass, int chips);
std::unique_ptr<Controller> MakeSt7920(Glass& glass);
std::unique_ptr<Controller> MakePcd8544(Glass& glass);

}  // namespace lcdsim::controllers
