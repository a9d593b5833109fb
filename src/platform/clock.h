// Virtual time of the model PC: an integer count of nanoseconds since power-on.
// Devices compute their event times from exact integer formulas of an index
// (frame number, timer period number), so no error accumulates.
#pragma once

#include <cstdint>

namespace platform {

using VirtualTime = uint64_t;  // nanoseconds

inline constexpr VirtualTime kNanosecondsPerMillisecond = 1'000'000;
inline constexpr VirtualTime kNever = ~VirtualTime{0};

}  // namespace platform
