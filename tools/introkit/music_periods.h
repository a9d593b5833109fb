// The player's note table: note n (-12..23) has the period kPeriods[23 - n];
// note 0 is period 428.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace introkit {

inline constexpr std::array<uint16_t, 36> kPeriods = {
    113, 120, 127, 135, 143, 151, 160, 170, 180, 190, 202, 214, 226, 240, 254, 269, 285, 302,
    320, 339, 360, 381, 404, 428, 453, 480, 508, 538, 570, 604, 640, 678, 720, 762, 808, 856};
inline constexpr int kLowestNote = -12;
inline constexpr int kHighestNote = 23;

inline uint16_t PeriodOfNote(int note) {
  return kPeriods[static_cast<size_t>(kHighestNote - note)];
}

inline std::optional<int> NoteOfPeriod(uint16_t period) {
  for (size_t k = 0; k < kPeriods.size(); ++k) {
    if (kPeriods[k] == period) return kHighestNote - static_cast<int>(k);
  }
  return std::nullopt;
}

}  // namespace introkit
