// The 8-bit level a screen, a captured frame and an exported PNG show for
// each 6-bit DAC value: 0 to 63 spread evenly over 0 to 255, the top two
// bits repeated below (0 -> 0, 1 -> 4, 16 -> 65, 32 -> 130, 63 -> 255).
#pragma once

#include <array>
#include <cstdint>

namespace test_support {

inline constexpr std::array<uint8_t, 64> kShownLevels = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    195, 199, 203, 207, 211, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
};

// The level shown for a 6-bit value (values above 63 keep their low 6 bits,
// as the DAC does).
inline uint8_t ShownLevel(uint8_t six_bit) { return kShownLevels[six_bit & 63]; }

}  // namespace test_support
