// The display module in the C API: a controller lighting a glass of its
// own, copied into the panel's cells where it changed after every call.
#include <memory>
#include <string>
#include <vector>

#include "controllers/modules.h"
#include "lib/lcdsim_internal.h"

using namespace lcdsim;

// The module is owned and goes with the controller. The panel is borrowed: calls that change the
// glass write to it through this pointer, so it has to stay alive for as long as they are made.
struct lcdsim_controller {
    lcdsim_panel* panel;
    std::unique_ptr<lcdsim::controllers::Module> module;
};

namespace {

using liblcdsim::Fail;
using liblcdsim::Guard;

// The glass into the panel's cells where it changed; the panel asks its
// window for the repaint of each cell that changes.
void Show(lcdsim_controller* c) {
    lcdsim::controllers::Glass& glass = c->module->GetGlass();
    // The area is half open: x1 and y1 lie just outside it, so its width is x1 - x0 and its height
    // y1 - y0. When it is empty there is nothing to copy and the panel is left alone.
    const lcdsim::controllers::Area a = glass.TakeChanged();
    CellModel& lcd = c->panel->cells;
    if (a.Empty()) return;
    std::vector<const Cell*> rows(static_cast<std::size_t>(a.y1 - a.y0));
    // One pointer into the glass for each changed row, moved right to the first changed column.
    // With y0 = 2 and y1 = 5 the entries 0, 1 and 2 stand for rows 2, 3 and 4. SetCellBlock gets
    // the same corner, so the cells land at the same place on the panel.
    for (std::int32_t y = a.y0; y < a.y1; ++y) rows[static_cast<std::size_t>(y - a.y0)] = glass.Row(y) + a.x0;
    lcd.SetCellBlock(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, rows.data());
}

int NullController(const char* function) {
    return Fail(LCDSIM_EINVAL, std::string(function) + ": the controller is NULL");
}

// The shared body of the command and data calls, which differ in `data` alone. The checks come
// before the chip sees a byte, so a refused call changes neither the module nor the panel.
int Transaction(const char* function, lcdsim_controller* c, int chip, const unsigned char* bytes, size_t n, bool data) {
    return Guard(function, [&] {
        if (c == nullptr) return NullController(function);
        lcdsim::controllers::Controller& chipModel = c->module->Chip();
        // Chips are numbered from 1 and 0 addresses all of them, so the upper limit is Chips()
        // itself. With two chips 0, 1 and 2 are accepted, and 3 is refused.
        if (chip < 0 || chip > chipModel.Chips())
            return Fail(LCDSIM_EINVAL, std::string(function) + ": chip " + std::to_string(chip) + ": the module " +
                                           c->module->Info().name + " has chips 1 to " + std::to_string(chipModel.Chips()) +
                                           " (0 for all)");
        // A NULL pointer is allowed together with a count of 0, which makes an empty transaction.
        if (bytes == nullptr && n > 0) return Fail(LCDSIM_EINVAL, std::string(function) + ": the bytes are NULL");
        if (data)
            chipModel.Data(chip, bytes, n);
        else
            chipModel.Command(chip, bytes, n);
        Show(c);
        return LCDSIM_OK;
    });
}

}  // namespace

extern "C" {

lcdsim_controller* lcdsim_controller_new(lcdsim_panel* p, const char* module) {
    lcdsim_controller* made = nullptr;
    Guard("lcdsim_controller_new", [&] {
        if (p == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_controller_new: the panel is NULL");
        if (module == nullptr) return Fail(LCDSIM_EINVAL, "lcdsim_controller_new: the module is NULL");
        // Looked up before the panel is touched, so an unknown module name leaves the panel with
        // its size and cells.
        const lcdsim::controllers::ModuleInfo* info = lcdsim::controllers::FindModule(module);
        if (info == nullptr)
            return Fail(LCDSIM_EFORMAT, "lcdsim_controller_new: unknown module \"" + std::string(module) + "\"" +
                                            "; expected one of " + lcdsim::controllers::ModuleNames());
        auto c = std::make_unique<lcdsim_controller>();
        c->panel = p;
        c->module = std::make_unique<lcdsim::controllers::Module>(*info);
        // The panel takes on the module's size and keeps its own pitch. The panel's size is read
        // back below, since that is how a failed allocation shows. On that path the unique_ptr
        // frees the new controller, but the panel's former cells are already gone.
        p->cells.SetMatrix(info->height, info->width, p->cells.DotSize());
        if (p->cells.Rows() != info->height || p->cells.Cols() != info->width)
            return Fail(LCDSIM_ENOMEM, "lcdsim_controller_new: out of memory; the panel is now empty");
        // Marks the whole glass as changed, so that the first Show copies all of it instead of
        // just what the module has altered so far.
        c->module->GetGlass().Touch({0, 0, info->width, info->height});
        Show(c.get());
        // Ownership passes to the caller as the last step, and lcdsim_controller_free ends it.
        // Until then an early return frees the controller and the function returns NULL.
        made = c.release();
        return LCDSIM_OK;
    });
    return made;
}

int lcdsim_controller_reset(lcdsim_controller* c) {
    return Guard("lcdsim_controller_reset", [&] {
        if (c == nullptr) return NullController("lcdsim_controller_reset");
        c->module->Chip().Reset();
        Show(c);
        return LCDSIM_OK;
    });
}

int lcdsim_controller_power_on(lcdsim_controller* c, int seeded, unsigned seed) {
    return Guard("lcdsim_controller_power_on", [&] {
        if (c == nullptr) return NullController("lcdsim_controller_power_on");
        // Strictly 0 or 1, so that a seed passed in the wrong place is reported instead of being
        // taken for "true". `seed` is handed on in both cases.
        if (seeded != 0 && seeded != 1)
            return Fail(LCDSIM_EINVAL, "lcdsim_controller_power_on: seeded is " + std::to_string(seeded) + "; expected 0 or 1");
        c->module->Chip().PowerOn({seeded == 1, seed});
        Show(c);
        return LCDSIM_OK;
    });
}

int lcdsim_controller_command(lcdsim_controller* c, int chip, const unsigned char* bytes, size_t n) {
    return Transaction("lcdsim_controller_command", c, chip, bytes, n, false);
}

int lcdsim_controller_data(lcdsim_controller* c, int chip, const unsigned char* bytes, size_t n) {
    return Transaction("lcdsim_controller_data", c, chip, bytes, n, true);
}

unsigned long long lcdsim_controller_ignored(const lcdsim_controller* c) {
    // The count comes straight from the chip model. A NULL controller gives 0 too and records no
    // error.
    return c != nullptr ? c->module->Chip().IgnoredBytes() : 0;
}

int lcdsim_controller_chips(const lcdsim_controller* c) { return c != nullptr ? c->module->Chip().Chips() : 0; }

// Frees the module along with the controller. The panel stays with the caller and keeps the cells
// last copied into it.
void lcdsim_controller_free(lcdsim_controller* c) { delete c; }

// Meant for counting up from 0 until NULL comes back. An index outside the list is the normal end,
// so no error is recorded for it.
const char* lcdsim_controller_module(int index) {
    const auto modules = lcdsim::controllers::Modules();
    if (index < 0 || static_cast<std::size_t>(index) >= modules.size()) return nullptr;
    return modules[static_cast<std::size_t>(index)].name;
}

}  // extern "C"
