// Animation members: making one from full-screen frames (a PCX key frame with
// its palette, then one delta of changed pixel runs per following frame), and
// decoding one into every frame exactly as the player shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/animation_decode.h"
#include "gfx/palette.h"

namespace introkit {

inline constexpr size_t kAnimationFrameBytes = 64000;  // 320 x 200 palette indexes
inline constexpr size_t kMaxAnimationFrames =
    gfx::kMaxDeltaFrames + 1;  // the key frame and its deltas
inline constexpr double kRetracesPerSecond = 70.086;

struct AnimationFrames {
  std::array<uint8_t, 768> palette{};  // 8-bit RGB per entry, as in a PNG palette
  std::vector<std::vector<uint8_t>>
      frames;  // 64000 palette indexes each; the first is the key frame
};

// The member's bytes: the frame count, the frame table, the key frame's size
// and the key frame as a PCX file's bytes with the palette, then the deltas
// in order. Checked by decoding it back before it is returned. nullopt and
// the reason when the frames cannot be held: no frame or more than 101, a
// frame not of 64000 pixels, a key frame whose PCX needs 65536 bytes or
// more, or a delta of more than 64001 bytes.
std::optional<std::vector<uint8_t>> EncodeAnimation(const AnimationFrames& animation,
                                                    std::string* error = nullptr);

// The records that turn the screen `from` into `to` (64000 bytes each): a
// skip of up to 255 unchanged pixels, then a run of up to 256 pixels, record
// after record; the frame ends with a skip landing exactly on pixel 63999 or
// a run reaching it. Runs rewrite gaps of up to two unchanged pixels inside
// them, which costs no more bytes than a record and saves one. Empty when
// either screen is not 64000 bytes.
std::vector<uint8_t> EncodeDelta(std::span<const uint8_t> from, std::span<const uint8_t> to);

struct DecodedAnimation {
  gfx::FrameTable table;   // as the player reads it
  gfx::Palette palette{};  // 6-bit, as the player writes it to the DAC
  // The screen after the key frame, then after each delta (64000 bytes each),
  // starting from a screen of colour 0.
  std::vector<std::vector<uint8_t>> frames;
  // What the player plays although it is malformed (deltas past the member's
  // end, records that read past their frame, a key frame cut short).
  std::vector<std::string> problems;
};

// Decodes the member as the player plays it. nullopt and the reason for a
// member the player refuses: more than 100 deltas, a delta of more than
// 64001 bytes, a key frame of 65536 bytes or more or shorter than 896.
std::optional<DecodedAnimation> DecodeAnimation(std::span<const uint8_t> member,
                                                std::string* error = nullptr);

// The waiting time of an animation at the script's speed of 10:
// 33 + 9 x N retrace starts.
uint32_t PlayingRetraces(uint8_t delta_frames);
double PlayingSeconds(uint8_t delta_frames);

}  // namespace introkit
