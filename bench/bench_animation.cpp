// Animation benchmark: how fast the toolkit encodes and checks a full
// animation of 101 frames, and how fast the player's delta decoder applies
// its frames, against the 7.8 frames a second the intro shows at speed 10.
#include <chrono>
#include <cstdio>
#include <vector>

#include "anim/anim_file.h"
#include "gfx/animation_decode.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// A tiled background with a 60x40 block moving 3 pixels a frame and a
// column of noise that changes every frame: a few thousand pixels each.
introkit::AnimationFrames MovingBlock() {
  introkit::AnimationFrames animation;
  for (size_t i = 0; i < animation.palette.size(); ++i)
    animation.palette[i] = static_cast<uint8_t>(i * 7);
  for (int k = 0; k < 101; ++k) {
    Bytes frame(64000);
    for (int i = 0; i < 64000; ++i)
      frame[i] = static_cast<uint8_t>((i % 320) / 32 + (i / 320) / 20 * 10);
    for (int y = 80; y < 120; ++y) {
      for (int x = 3 * k; x < 3 * k + 60 && x < 320; ++x) frame[y * 320 + x] = 200;
    }
    for (int y = 0; y < 200; ++y)
      frame[y * 320 + 310] = static_cast<uint8_t>((y * 31 + k * 17) % 97);
    animation.frames.push_back(std::move(frame));
  }
  return animation;
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main() {
  const auto animation = MovingBlock();
  auto start = Clock::now();
  const auto member = introkit::EncodeAnimation(animation);
  const double encode = Seconds(start);
  if (!member) return 1;
  std::printf("anim encode+check: 101 frames in %.1f ms (%zu bytes)\n", encode * 1000,
              member->size());

  const auto decoded = introkit::DecodeAnimation(*member);
  if (!decoded) return 1;
  Bytes screen = decoded->frames[0];
  std::vector<Bytes> deltas;
  const gfx::FrameTable& table = decoded->table;
  for (size_t i = 1; i <= table.FrameCount; ++i) {  // the table's entries run from 1
    const auto begin = member->begin() + table.FrameOffsets[i];
    deltas.emplace_back(begin, begin + table.FrameSizes[i]);
  }
  const int rounds = 200;
  start = Clock::now();
  size_t bytes = 0;
  for (int r = 0; r < rounds; ++r) {
    for (const Bytes& delta : deltas) bytes += gfx::ApplyDeltaRecords(delta, screen).read_index;
  }
  const double apply = Seconds(start);
  const double frames_per_second = rounds * deltas.size() / apply;
  std::printf(
      "anim apply delta: %.0f frames/s, %.0f MB/s of records (%.0fx the 7.8 frames/s shown)\n",
      frames_per_second, bytes / apply / 1e6, frames_per_second / 7.8);
  return 0;
}
