// The resources of the running program: dialog templates, icons and the
// version record, found by identifier.
//
// The process entry hands its module's resources to the framework's entry
// routine, which makes them current; everything that loads a resource looks
// there. A test that builds dialogs without the entry routine makes a
// module current itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/dialog_template.h"
#include "platform/geometry.h"

namespace lcdsim::plat {

// One picture of an icon: `rows` holds `height` strings of `width`
// characters each; '.' is transparent, a hexadecimal digit names a palette
// entry.
struct IconImage {
    std::int32_t width;
    std::int32_t height;
    std::array<Colour, 16> palette;
    const char* const* rows;
};

struct IconResource {
    int id;
    std::span<const IconImage> images;
};

using IconHandle = const IconResource*;

struct VersionRecord {
    std::array<std::uint16_t, 4> fileVersion;
    std::array<std::uint16_t, 4> productVersion;
    int language;
    const char* text;         // the record's version as text, "1.0.0.1"
    const char* productName;  // UTF-8
    const char* description;  // UTF-8
};

struct ModuleResources {
    std::span<const DialogTemplate* const> dialogs;
    std::span<const IconResource* const> icons;
    const VersionRecord* version;
};

void SetCurrentModule(const ModuleResources* module);
const ModuleResources* CurrentModule();

// Null when there is no current module or it has no such resource.
const DialogTemplate* FindDialogTemplate(int id);
IconHandle FindIcon(int id);

// The image of `icon` closest in width to `size`, or null.
const IconImage* ImageForSize(IconHandle icon, std::int32_t size);

}  // namespace plat
