/*
 * Holds the table of modules and builds a working one from an entry. A name is looked up with
 * FindModule, and the entry found gives Module the size of its glass and gives MakeController the
 * controller, chip count and wiring to use. The table is constant and lives as long as the
 * program, so pointers and spans into it stay valid.
 */
#include "controllers/modules.h"

#include <array>

#include "controllers/families.h"

namespace lcdsim::controllers {

namespace {

// The array size has to match the list: a larger one would leave entries with a null name, which
// FindModule would go on to compare.
constexpr std::array<ModuleInfo, 10> kModules{{
    {"ssd1306-128x64", "SSD1306", 128, 64, 1, "x = 127 - SEG, y = 63 - COM; upright with A1, C8; COM pins alternative (DA 12)"},
    {"ssd1306-128x32", "SSD1306", 128, 32, 1, "x = 127 - SEG, y = 31 - COM; upright with A1, C8; COM pins sequential (DA 02)"},
    {"sh1106-128x64", "SH1106", 128, 64, 1, "x = 129 - SEG (SEG2-SEG129 visible), y = 63 - COM; upright with A1, C8"},
    {"ssd1309-128x64", "SSD1309", 128, 64, 1, "x = 127 - SEG, y = 63 - COM; upright with A1, C8; COM pins alternative (DA 12)"},
    {"st7565-128x64", "ST7565", 128, 64, 1, "x = 131 - SEG (SEG131-SEG4 visible), y = COM; upright with A1, C0"},
    {"uc1701-102x64", "UC1701", 102, 64, 1, "x = 131 - SEG (SEG131-SEG30 visible), y = COM; upright with A1, C0"},
    {"ks0108-128x64", "KS0108", 128, 64, 2, "x = 64 (chip - 1) + Y address, y = RAM line after the start line"},
    {"ks0108-192x64", "KS0108", 192, 64, 3, "x = 64 (chip - 1) + Y address, y = RAM line after the start line"},
    {"st7920-128x64", "ST7920", 128, 64, 1, "rows 0-31: GDRAM row y, words 0-7; rows 32-63: GDRAM row y - 32, words 8-15"},
    {"pcd8544-84x48", "PCD8544", 84, 48, 1, "x = X address, y = 8 bank + bit"},
}};

}  // namespace

std::span<const ModuleInfo> Modules() { return kModules; }

const ModuleInfo* FindModule(std::string_view name) {
    for (const ModuleInfo& m : kModules)
        if (name == m.name) return &m;
    return nullptr;
}

std::string ModuleNames() {
    std::string out;
    for (const ModuleInfo& m : kModules) {
        if (!out.empty()) out += ", ";
        out += m.name;
    }
    return out;
}

// A new controller name needs a line of its own here, because a name that matches none of these
// ends at the PCD8544. For the SSD1306 the height picks the COM pin wiring, alternating at 64 rows
// and sequential at 32.
std::unique_ptr<Controller> MakeController(const ModuleInfo& module, Glass& glass) {
    const std::string_view c = module.controller;
    if (c == "SSD1306") return MakeSsd13xx(glass, {SsdVariant::Ssd1306, 127, module.height == 64});
    if (c == "SSD1309") return MakeSsd13xx(glass, {SsdVariant::Ssd1309, 127, true});
    if (c == "SH1106") return MakeSsd13xx(glass, {SsdVariant::Sh1106, 129, true});
    if (c == "ST7565") return MakeSt7565(glass, St7565Variant::St7565, 131);
    if (c == "UC1701") return MakeSt7565(glass, St7565Variant::Uc1701, 131);
    if (c == "KS0108") return MakeKs0108(glass, module.chips);
    if (c == "ST7920") return MakeSt7920(glass);
    return MakePcd8544(glass);
}

// The glass is built before the controller, which keeps a reference to it, so the two members must
// stay declared in that order. `info` is kept by address and has to outlive the module.
Module::Module(const ModuleInfo& info, const PowerOnRam& ram)
    : m_info(&info), m_glass(info.width, info.height), m_controller(MakeController(info, m_glass)) {
    m_controller->PowerOn(ram);
}

}  // namespace lcdsim::controllers
