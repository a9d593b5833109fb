// The record of a run in a folder: every distinct visible frame as a PNG
// with an index of retraces and virtual times, an ffmpeg concat list, the
// script lines as they ran, the audio the card played, the final screen and
// a summary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/capture/capture_files.h"
#include "host/capture/capture_ledger.h"
#include "host/capture/frame_writer.h"
#include "host/core/front.h"
#include "platform/clock.h"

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

  // Clears what an earlier capture left in the folder, creates it and its
  // frames/ subfolder, and keeps room for the summary; when that fails,
  // failure() says why and nothing more is written. The frames, the audio
  // and the script lines may take `limit_bytes` together.
  Capture(std::filesystem::path folder, platform::Machine& machine, uint64_t limit_bytes);

  // Where the record begins: its times count from there.
  void OnStart(const FrameSampler& screen, const RunStart& start) override;
  // At every retrace start: records the graphics frame when it changed.
  void OnFrame(const FrameSampler& screen, bool changed, uint64_t retrace,
               platform::VirtualTime when) override;
  // After each retrace: a capture that reached its size limit ends the run.
  void TakeInput(InputPath& input, StopRequest& stop) override;
  // At the start of every executed script line.
  void OnScriptLine(std::string_view line) override;
  // The bytes the card played, in order (the card's audio sink).
  void OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
               std::span<const uint8_t> bytes) override;
  // Finishes the folder; one that could not be written completely is
  // reported and ends the run with kCaptureFailedExit.
  void OnRunEnd(RunEnd& end) override;
  // Writes the frames still queued, the final screen, the concat list, the
  // audio and, last, the summary.
  void Finish(uint8_t exit_code);

  // Frames taken (written, or on their way).
  size_t frame_count() const { return frames_ ? frames_->added() : 0; }
  // Empty while everything was written; else what was not, the first time.
  std::string failure() const { return ledger_.failure(); }

 private:
  // The record's time of a moment of the machine's clock.
  uint64_t RecordMs(platform::VirtualTime when) const;
  void WriteFinalScreen();
  void WriteConcatList();
  void WriteAudio();
  void WriteSummary(uint8_t exit_code);
  // Writes one of the files made at the end whole. The frames, the audio
  // and the script lines count against the size limit as they come; these
  // few, about as large as one frame and the index, are written after it too,
  // so that a capture cut short still makes its video.
  void WriteFile(const char* name, std::span<const uint8_t> bytes);
  // Records a failure of a file once it has been written and closed.
  void Check(std::ofstream& file, const char* name);

  std::filesystem::path folder_;
  platform::Machine& machine_;
  CaptureLedger ledger_;
  std::unique_ptr<capture_files::SummaryRoom> summary_;
  std::unique_ptr<FrameWriter> frames_;
  std::ofstream script_tsv_;
  std::vector<uint8_t> audio_;
  uint32_t audio_rate_ = 0;
  platform::VirtualTime audio_start_ = 0;
  RunStart start_;
  bool finished_ = false;
};

}  // namespace host
