/*
 * Keeps one file-wide pointer to the current resource tables and answers lookups by scanning them
 * in order, so the first entry with a matching id wins. The tables are not copied: they must
 * outlive every lookup and every pointer handed out.
 */
#include "platform/module.h"

#include <cstdlib>

namespace lcdsim::plat {

namespace {
const ModuleResources* g_module = nullptr;
}

void SetCurrentModule(const ModuleResources* module) { g_module = module; }
const ModuleResources* CurrentModule() { return g_module; }

const DialogTemplate* FindDialogTemplate(int id) {
    if (g_module == nullptr) return nullptr;
    for (const DialogTemplate* t : g_module->dialogs)
        if (t->id == id) return t;
    return nullptr;
}

IconHandle FindIcon(int id) {
    if (g_module == nullptr) return nullptr;
    for (const IconResource* icon : g_module->icons)
        if (icon->id == id) return icon;
    return nullptr;
}

const IconImage* ImageForSize(IconHandle icon, std::int32_t size) {
    if (icon == nullptr) return nullptr;
    const IconImage* best = nullptr;
    // The strict comparison keeps the earlier image on a tie: for size 24, widths 16 and 32 are
    // both 8 away, so whichever is listed first is returned.
    for (const IconImage& image : icon->images)
        if (best == nullptr || std::abs(image.width - size) < std::abs(best->width - size))
            best = &image;
    return best;
}

}  // namespace plat
