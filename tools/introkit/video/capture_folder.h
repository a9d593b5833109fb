// A capture folder as the player writes it (INTRO_CAPTURE): the frame index
// frames.tsv, the summary, and where the sound starts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace introkit::video {

struct CapturedFrame {
  uint64_t retrace = 0;
  uint64_t ms = 0;   // virtual time at which it was first shown
  std::string file;  // relative to the folder
};

struct CaptureFolder {
  std::filesystem::path folder;
  std::vector<CapturedFrame> frames;
  uint64_t virtual_ms = 0;                 // the run's length
  std::optional<uint64_t> audio_start_ms;  // when audio.wav's first sample sounds
  // Where a record from a script line begins in the run (INTRO_START_LINE):
  // the frames' times count from there, virtual_ms from the run's start.
  uint64_t start_ms = 0;
  // How long the record lasts, on the frames' clock.
  uint64_t record_ms() const { return virtual_ms - std::min(start_ms, virtual_ms); }
  bool has_audio = false;  // audio.wav is there

  // The frame on screen at `ms`: the last one shown at or before it.
  const CapturedFrame* FrameAt(uint64_t ms) const;
};

// The rows of frames.tsv after its header line: number, retrace, ms and
// file. Rows that do not parse, and files that could reach outside the
// folder (absolute, or with "..") are left out.
std::vector<CapturedFrame> ParseFrameIndex(std::string_view text);

// A number field of summary.json ("key": 123), or nullopt.
std::optional<uint64_t> SummaryNumber(const std::string& summary, const std::string& key);

// Reads frames.tsv and summary.json; nullopt and a message naming the file
// when the folder is not a capture or holds no frame.
std::optional<CaptureFolder> ReadCaptureFolder(const std::filesystem::path& folder,
                                               std::string* error);

}  // namespace introkit::video
