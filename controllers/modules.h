// The modules: a controller, a glass and the wiring between them, by the
// names users give (`ssd1306-128x64`, ...).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "controllers/controller.h"

namespace lcdsim::controllers {

struct ModuleInfo {
    const char* name;
    const char* controller;  // "SSD1306", ...
    std::int32_t width, height;
    int chips;
    const char* wiring;  // how RAM reaches the glass, for the help and the README
};

std::span<const ModuleInfo> Modules();
// Null for a name no module has.
const ModuleInfo* FindModule(std::string_view name);
// "ssd1306-128x64, ssd1306-128x32, ..." for messages.
std::string ModuleNames();

// A controller lighting `glass`, which must be the module's size and
// outlive the controller; not powered on yet.
std::unique_ptr<Controller> MakeController(const ModuleInfo& module, Glass& glass);

// A module with a glass of its own, powered on.
class Module {
public:
    Module(const ModuleInfo& info, const PowerOnRam& ram = {});
    const ModuleInfo& Info() const { return *m_info; }
    Controller& Chip() { return *m_controller; }
    const Controller& Chip() const { return *m_controller; }
    Glass& GetGlass() { return m_glass; }
    const Glass& GetGlass() const { return m_glass; }

private:
    const ModuleInfo* m_info;
    Glass m_glass;
    std::unique_ptr<Controller> m_controller;
};

}  // namespace lcdsim::controllers
