/*
 * Renders a packed member to a mono 8-bit WAVE file. The member is unpacked only to check it and
 * to work out how long one pass lasts, while the sound comes from the offline renderer, which
 * loads the packed bytes itself. Each failure prints one message and returns the data-problem
 * code, and the output is written only after the whole render is in memory.
 */
#include "music/music_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "file_io.h"
#include "music/music_info.h"
#include "music/music_pack.h"
#include "sound/offline_renderer.h"

namespace introkit {
namespace {

// Little-endian fields at fixed offsets of the 44-byte header.
void Put(std::array<uint8_t, 44>& header, size_t at, uint32_t value, size_t bytes) {
  // The lowest byte goes first: 16393 is 4009h and is stored as 09 40 00 00.
  for (size_t i = 0; i < bytes; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutTag(std::array<uint8_t, 44>& header, size_t at, const char (&tag)[5]) {
  std::copy_n(tag, 4, header.begin() + static_cast<ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> WaveFile(std::span<const uint8_t> pcm, uint32_t rate) {
  const uint32_t data = static_cast<uint32_t>(pcm.size());
  const uint32_t padding = data & 1;  // chunks are word-aligned
  std::array<uint8_t, 44> header{};
  PutTag(header, 0, "RIFF");
  // The RIFF size counts what follows its own eight bytes, padding included, while the data
  // chunk's size leaves the padding out. For 3 bytes of sound the two are 40 and 3, and the file
  // is 48 bytes long.
  Put(header, 4, 36 + data + padding, 4);
  PutTag(header, 8, "WAVE");
  PutTag(header, 12, "fmt ");
  Put(header, 16, 16, 4);    // format chunk size
  Put(header, 20, 1, 2);     // PCM
  Put(header, 22, 1, 2);     // one channel
  Put(header, 24, rate, 4);  // samples a second
  // Equals the sample rate only because a frame is one byte; another channel count or sample width
  // would change this field and the next two.
  Put(header, 28, rate, 4);  // bytes a second
  Put(header, 32, 1, 2);     // bytes a frame
  Put(header, 34, 8, 2);     // bits a sample
  PutTag(header, 36, "data");
  Put(header, 40, data, 4);
  std::vector<uint8_t> out(header.size() + data + padding, 0);
  std::copy(header.begin(), header.end(), out.begin());
  std::copy(pcm.begin(), pcm.end(), out.begin() + static_cast<ptrdiff_t>(header.size()));
  return out;
}

int MusicRender(const std::filesystem::path& in, const std::filesystem::path& out, int device,
                std::optional<double> seconds, Console& console) {
  const auto file = ReadInput(in, console);
  if (!file) return kExitDataProblem;
  const std::string name = in.string();
  const UnpackResult unpacked = UnpackModule(*file);
  if (!unpacked.module) {
    console.err << name << ": " << unpacked.error << "\n";
    return kExitDataProblem;
  }
  // The player's loader ends the run on these with a fatal line.
  if (!unpacked.limits.empty()) {
    console.err << name << ": the player refuses this member: " << unpacked.limits.front() << "\n";
    return kExitDataProblem;
  }
  sound::OfflineRenderer renderer(static_cast<uint8_t>(device));
  std::string error;
  if (!renderer.Load(*file, &error)) {
    console.err << name << ": the player refuses this member: " << error << "\n";
    return kExitDataProblem;
  }
  // The renderer has loaded the song, so the walk can load it too.
  const std::optional<SongWalk> walk = WalkSong(*unpacked.module);
  // One block is one tick, so 9600 ticks at 50 a second last 192 seconds.
  const double played = walk ? static_cast<double>(walk->ticks) / kBlocksPerSecond : 0.0;
  // The ten-minute cap applies only to the default length, not to a length the caller gives.
  const double length = seconds ? *seconds : std::min(kMaxDefaultRenderSeconds, played);
  const auto blocks = static_cast<uint32_t>(std::lround(length * kBlocksPerSecond));
  renderer.set_record_events(false);
  const std::vector<uint8_t> pcm = renderer.Render(blocks);
  if (!WriteFileAtomic(out, WaveFile(pcm, renderer.output_rate()), &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  char line[160];
  // The seconds shown come from the bytes rendered, at one byte a sample, and not from the length
  // asked for, which was rounded to whole blocks.
  std::snprintf(line, sizeof line, "%s: %u blocks of %u bytes at %u Hz, %.2f s\n",
                out.string().c_str(), blocks, unsigned{renderer.block_length()},
                unsigned{renderer.output_rate()}, double(pcm.size()) / renderer.output_rate());
  console.out << line;
  return kExitOk;
}

}  // namespace introkit
