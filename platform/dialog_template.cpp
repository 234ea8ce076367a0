/*
 * Converts template rectangles from dialog units to pixels with symmetric rounding.
 */
#include "platform/dialog_template.h"

namespace lcdsim::plat {

std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) return 0;
    std::int64_t product = std::int64_t{value} * numerator;
    std::int64_t d = denominator;
    if (d < 0) product = -product, d = -d;
    const std::int64_t half = d / 2;
    // Negative products are rounded as positives and negated: 7 * 6 / 4 is (42 + 2) / 4 = 11, and
    // -7 * 6 / 4 gives -11.
    const std::int64_t q = product >= 0 ? (product + half) / d : -((-product + half) / d);
    return static_cast<std::int32_t>(q);
}

Rect DialogUnitsToPixels(const DialogUnitRect& rect, DialogBaseUnits base) {
    const std::int32_t x = MulDivRound(rect.x, base.x, 4);
    const std::int32_t y = MulDivRound(rect.y, base.y, 8);
    return {x, y, x + MulDivRound(rect.cx, base.x, 4), y + MulDivRound(rect.cy, base.y, 8)};
}

}  // namespace plat
