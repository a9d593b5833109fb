// The picture surface: 320 x 200 pixels, one byte each, rows without padding.
#pragma once

#include <cstdint>

namespace gfx {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr uint32_t kScreenBytes = ScreenWidth * ScreenHeight;

}  // namespace gfx
