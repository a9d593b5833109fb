// The palette of the command deck ("bridge.pcx"), shared by the speakers'
// faces ("faces.ico") and the scan placed on the deck's monitor
// ("scan.pcx"), which are drawn over that picture with its colours.
#pragma once

#include "canvas.h"

namespace introkit::demo::bridge {

// The ramps lie end to end: each start is the previous start plus its count, here 1 + 24 = 25 for
// kStars. Changing a count means moving every later start. Entry 0 is left out and stays the black
// a new Canvas gives it, which the window's background uses.
constexpr int kWall = 1, kWallCount = 24;
constexpr int kStars = 25, kStarCount = 8;
constexpr int kOcean = 33, kOceanCount = 16;
// Both speakers' ramps share one count, so A covers 49..80 and B 81..112.
constexpr int kSkinA = 49, kSkinB = 81, kSkinCount = 32;
constexpr int kHairA = 113, kHairB = 125, kHairCount = 12;
constexpr int kUniformA = 137, kUniformB = 153, kUniformCount = 16;
constexpr int kEyeWhite = 169, kEyeWhiteCount = 8;
constexpr int kIrisA = 177, kIrisB = 185, kIrisCount = 8;
constexpr int kLipsA = 193, kLipsB = 201, kLipsCount = 8;
constexpr int kMouthDark = 209, kMouthShade = 210, kTongue = 211, kTeeth = 212, kTeethCount = 4;
// Two ramps of 8 rather than one of 16: an offset must stay within its half, as in DrawConsole,
// which adds 3..7 to kLamp or kLamp + 8.
constexpr int kLamp = 216, kLampCount = 16;      // console lamps: green, then amber
constexpr int kScreen = 232, kScreenCount = 16;  // monitor glow, dark to bright cyan
constexpr int kPupil = 248, kLashA = 249, kLashB = 250, kGold = 251, kGoldBright = 252;

// Fills entries 1..255. Neither Ramp nor SetColour checks its index, so the canvas must already
// have a palette of 256 entries.
inline void SetPalette(Canvas& c) {
  c.Ramp(kWall, kWallCount, {6, 8, 14}, {120, 130, 150});
  c.Ramp(kStars, kStarCount, {50, 54, 70}, {250, 250, 255});
  c.Ramp(kOcean, kOceanCount, {2, 10, 40}, {150, 210, 255});
  c.Ramp(kSkinA, kSkinCount, {50, 24, 14}, {246, 196, 160});
  c.Ramp(kSkinB, kSkinCount, {64, 34, 30}, {255, 222, 200});
  c.Ramp(kHairA, kHairCount, {8, 6, 5}, {96, 74, 56});
  c.Ramp(kHairB, kHairCount, {40, 10, 4}, {226, 122, 58});
  c.Ramp(kUniformA, kUniformCount, {34, 4, 6}, {206, 52, 42});
  c.Ramp(kUniformB, kUniformCount, {4, 8, 36}, {64, 96, 210});
  c.Ramp(kEyeWhite, kEyeWhiteCount, {110, 106, 110}, {250, 250, 250});
  c.Ramp(kIrisA, kIrisCount, {30, 16, 6}, {150, 96, 40});
  c.Ramp(kIrisB, kIrisCount, {10, 40, 26}, {80, 180, 120});
  c.Ramp(kLipsA, kLipsCount, {86, 34, 28}, {200, 112, 96});
  c.Ramp(kLipsB, kLipsCount, {110, 28, 40}, {234, 104, 116});
  c.SetColour(kMouthDark, {28, 4, 6});
  c.SetColour(kMouthShade, {70, 16, 18});
  c.SetColour(kTongue, {160, 56, 60});
  c.Ramp(kTeeth, kTeethCount, {150, 146, 136}, {240, 238, 228});
  c.Ramp(kLamp, 8, {0, 40, 10}, {120, 255, 140});
  // Starts at the second half of the lamp entries, 224..231, and ends just before kScreen.
  c.Ramp(kLamp + 8, 8, {60, 30, 0}, {255, 200, 60});
  c.Ramp(kScreen, kScreenCount, {0, 10, 14}, {150, 255, 240});
  c.SetColour(kPupil, {8, 8, 10});
  c.SetColour(kLashA, {28, 18, 12});
  c.SetColour(kLashB, {80, 30, 14});
  c.SetColour(kGold, {190, 160, 60});
  c.SetColour(kGoldBright, {255, 232, 130});
  c.SetColour(253, {120, 120, 120});
  c.SetColour(254, {200, 200, 200});
  c.SetColour(255, {255, 255, 255});
}

}  // namespace introkit::demo::bridge
