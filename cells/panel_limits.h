// The largest matrix the front ends make, and the pitch range: the dialog's
// field ranges for Apply, and the bounds of the renderer's matrix command
// and of the frames it brings in. The panel itself takes any size whose
// pixels fit 32-bit coordinates.
#pragma once

#include <cstdint>

namespace lcdsim {

inline constexpr std::int32_t kMaxMatrixWidth = 1280;
inline constexpr std::int32_t kMaxMatrixHeight = 1024;
inline constexpr std::int32_t kMinPitch = 1;
inline constexpr std::int32_t kMaxPitch = 10;

}  // namespace lcdsim
