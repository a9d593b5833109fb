// The dialogue panel's data: the speakers, the mouth shapes per letter and
// the blink sequence.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gfx/screen.h"

namespace intro {

struct DacPair {
  uint8_t dark[3];    // DAC entry 253
  uint8_t bright[3];  // DAC entry 254
};

struct FacePlace {
  int16_t mouth_x, mouth_y;
  int16_t eyes_x, eyes_y;
  uint8_t mouth_base;  // ImageSet entry of a shape = shape + base
  int8_t eyes_base;    // ImageSet entry of a blink value v = v + base
  uint8_t rest_entry;  // the mouth at rest
};

struct SpeakerStyle {
  DacPair colours;
  std::optional<FacePlace> face;
};

// Indexed by the speaker code: narration, C, A, B.
inline constexpr std::array<SpeakerStyle, 4> kSpeakers = {{
    {{{30, 30, 30}, {50, 50, 50}}, std::nullopt},
    {{{0, 30, 0}, {0, 50, 0}}, std::nullopt},
    {{{30, 0, 0}, {50, 0, 0}}, FacePlace{194, 84, 192, 55, 2, -1, 3}},
    {{{0, 0, 40}, {0, 0, 60}}, FacePlace{83, 76, 81, 51, 12, 9, 13}},
}};

// The mouth shape of each letter A to Z, for speaker A and speaker B.
inline constexpr std::array<uint8_t, 26> kMouthTableA = {5, 1, 7, 6, 4, 7, 6, 6, 5, 6, 4, 7, 2,
                                                         7, 6, 2, 4, 5, 6, 7, 6, 7, 1, 4, 7, 6};
inline constexpr std::array<uint8_t, 26> kMouthTableB = {3, 1, 5, 2, 3, 1, 5, 2, 5, 3, 3, 5, 1,
                                                         2, 1, 1, 5, 4, 2, 2, 5, 2, 3, 5, 4, 2};

// Rows of ten entries, both indexed from 1 in the algorithm; a 0 ends a blink.
inline constexpr std::array<std::array<uint8_t, 10>, 2> kBlinkSequence = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {3, 2, 1, 0, 0, 0, 0, 0, 0, 0},
}};

inline constexpr uint8_t kBlinkRow = 2;
inline constexpr uint8_t kBlinkStopIndex = 7;
inline constexpr uint16_t kBlinkStepsPerFrame = 5;
inline constexpr uint16_t kLetterMilliseconds = 35;
inline constexpr uint16_t kSliceMilliseconds = 20;
inline constexpr uint16_t kBlinkChance = 30;
inline constexpr uint16_t kBlinkMargin = 5;

inline constexpr uint32_t kPanelOffset = 46400;
inline constexpr uint32_t kPanelBytes = 17280;
// The panel clears rows 145 to 198 with colour 0; a full-screen picture's
// rows from here down show under it before the first line and (the last
// row, which the panel leaves) all the time, so they are kept dark.
inline constexpr uint32_t kPanelTopRow = kPanelOffset / gfx::ScreenWidth;
inline constexpr int16_t kTextLeft = 5;
inline constexpr int16_t kTextTop = 146;
inline constexpr int16_t kTextRight = 319;
inline constexpr int16_t kLineGap = 2;
inline constexpr int16_t kWordGap = 6;

}  // namespace intro
