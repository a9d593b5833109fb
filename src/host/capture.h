// The record of a run in a folder: every distinct visible frame as a PNG
// with an index of retraces and virtual times, an ffmpeg concat list, the
// script lines as they ran, the audio the card played, the final screen and
// a summary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/vga.h"

namespace platform {
class Machine;
}

namespace host {

// The RGB image the card shows: each 6-bit DAC value v as (v << 2) | (v >> 4).
std::vector<uint8_t> VisibleRgb(const platform::Vga& vga);
// A script line made safe for one field of a tab-separated file.
std::string EscapeField(std::string_view text);

class Capture {
 public:
  // Creates the folder and its frames/ subfolder.
  Capture(std::filesystem::path folder, platform::Machine& machine);

  // At every retrace start: samples the visible image in graphics mode.
  void OnRetrace(uint64_t count, platform::VirtualTime when);
  // At the start of every executed script line.
  void OnScriptLine(std::string_view line);
  // The bytes the card played, in order (the card's audio sink).
  void OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
               std::span<const uint8_t> bytes);
  // Writes the final screen, the concat list, the audio and the summary.
  void Finish(uint8_t exit_code);

  size_t frame_count() const { return frames_.size(); }

 private:
  struct Frame {
    uint64_t retrace;
    platform::VirtualTime when;
    std::string file;
  };
  void WriteFinalScreen();
  void WriteConcatList();
  void WriteAudio();

  std::filesystem::path folder_;
  platform::Machine& machine_;
  std::ofstream frames_tsv_;
  std::ofstream script_tsv_;
  std::vector<Frame> frames_;
  std::vector<uint8_t> last_sample_;
  std::array<uint8_t, platform::Vga::kFrameBytes> indices_{};
  std::array<uint8_t, platform::Vga::kFrameBytes> last_indices_{};
  std::array<platform::DacColour, 256> last_dac_{};
  std::vector<uint8_t> audio_;
  uint32_t audio_rate_ = 0;
  platform::VirtualTime audio_start_ = 0;
};

}  // namespace host
