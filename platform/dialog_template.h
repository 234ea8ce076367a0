// Dialog templates: a dialog and its controls described as data, in dialog
// units.
//
// A dialog unit is a fraction of the dialog font: horizontally a quarter of
// the font's average character width, vertically an eighth of its height.
// The backend measures the font and reports those two base values; the
// conversion to pixels is done here, the same way for every backend.
#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"

namespace lcdsim::plat {

// Window styles a template can ask for, beyond those in window.h.
inline constexpr std::uint32_t kStylePopup = 0x80000000;
inline constexpr std::uint32_t kStyleCaption = 0x00C00000;
inline constexpr std::uint32_t kStyleBorder = 0x00800000;
inline constexpr std::uint32_t kStyleSystemMenu = 0x00080000;
inline constexpr std::uint32_t kStyleMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kStyleGroup = 0x00020000;  // on controls
inline constexpr std::uint32_t kStyleTabStop = 0x00010000;  // on controls

// Dialog styles.
inline constexpr std::uint32_t kDialogSetFont = 0x00000040;
inline constexpr std::uint32_t kDialogModalFrame = 0x00000080;

// Extended style: a top-level window that the task bar lists.
inline constexpr std::uint32_t kExStyleAppWindow = 0x00040000;

// Control styles.
inline constexpr std::uint32_t kStaticLeft = 0x00000000;
inline constexpr std::uint32_t kEditLeft = 0x00000000;
inline constexpr std::uint32_t kEditAutoHScroll = 0x00000080;
inline constexpr std::uint32_t kButtonPush = 0x00000000;

inline constexpr int kLanguageKorean = 1042;
inline constexpr int kFontWeightNormal = 400;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kNoControlId = -1;

enum class ControlClass { Button, Edit, Static };

// A rectangle in dialog units: origin and extent.
struct DialogUnitRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

struct ControlTemplate {
    ControlClass controlClass;
    std::uint32_t style;
    DialogUnitRect rect;
    int id;
    const char* text;  // UTF-8
};

struct DialogFont {
    int pointSize;
    int weight;
    bool italic;
    int charset;
    const char* faceName;  // UTF-8
};

struct DialogTemplate {
    int id;
    int language;
    std::uint32_t style;
    std::uint32_t exStyle;
    DialogUnitRect rect;  // rect.cx, rect.cy: the client area
    const char* caption;  // UTF-8
    DialogFont font;
    std::span<const ControlTemplate> controls;  // creation, tab and stacking order
};

// Pixels per 4 horizontal and per 8 vertical dialog units.
struct DialogBaseUnits {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// value * numerator / denominator, rounded half away from zero.
std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator);

// Converts each of origin and extent on its own, as controls are placed.
Rect DialogUnitsToPixels(const DialogUnitRect& rect, DialogBaseUnits base);

}  // namespace plat
