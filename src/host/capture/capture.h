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

#include "host/core/front.h"
#include "platform/clock.h"
#include "platform/vga.h"

namespace platform {
class Machine;
}

namespace host {

// A script line made safe for one field of a tab-separated file.
std::string EscapeField(std::string_view text);

class Capture : public Front {
 public:
  // The run ended, but its capture could not be written completely.
  static constexpr int kCaptureFailedExit = 3;

  // Creates the folder and its frames/ subfolder; when that fails, failure()
  // says why and nothing more is written.
  Capture(std::filesystem::path folder, platform::Machine& machine);

  // Where the record begins: its times count from there.
  void OnStart(const FrameSampler& screen, const RunStart& start) override;
  // At every retrace start: records the graphics frame when it changed.
  void OnFrame(const FrameSampler& screen, bool changed, uint64_t retrace,
               platform::VirtualTime when) override;
  // At the start of every executed script line.
  void OnScriptLine(std::string_view line) override;
  // The bytes the card played, in order (the card's audio sink).
  void OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
               std::span<const uint8_t> bytes) override;
  // Finishes the folder; one that could not be written completely is
  // reported and ends the run with kCaptureFailedExit.
  void OnRunEnd(RunEnd& end) override;
  // Writes the final screen, the concat list, the audio and the summary.
  void Finish(uint8_t exit_code);

  size_t frame_count() const { return frames_.size(); }
  // Empty while everything was written; else what was not, the first time.
  const std::string& failure() const { return failure_; }

 private:
  struct Frame {
    uint64_t retrace;
    platform::VirtualTime when;
    std::string file;
  };
  // The record's time of a moment of the machine's clock.
  uint64_t RecordMs(platform::VirtualTime when) const;
  void WriteFinalScreen();
  void WriteConcatList();
  void WriteAudio();
  void WriteSummary(uint8_t exit_code);
  void Fail(const std::string& what);
  // Records a failure of a file once it has been written and closed.
  void Check(std::ofstream& file, const char* name);

  std::filesystem::path folder_;
  platform::Machine& machine_;
  std::ofstream frames_tsv_;
  std::ofstream script_tsv_;
  std::vector<Frame> frames_;
  std::vector<uint8_t> audio_;
  uint32_t audio_rate_ = 0;
  platform::VirtualTime audio_start_ = 0;
  std::string failure_;
  RunStart start_;
};

}  // namespace host
