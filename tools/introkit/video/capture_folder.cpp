/*
 * Loads a capture folder and answers which frame is on screen at a given time. ReadCaptureFolder
 * parses the frame index, refuses a folder without frames, then takes three times from the
 * summary. Both files must be readable, while fields the summary lacks get a default or stay
 * unset.
 */
#include "capture_folder.h"

#include <fstream>
#include <sstream>

#include "file_io.h"

namespace introkit::video {

// Relies on the frames being in order of time, since it stops at the first later one. With frames
// at 0, 40 and 80 ms, 50 gives the one at 40; a time before the first frame gives the first, and
// no frames give null.
const CapturedFrame* CaptureFolder::FrameAt(uint64_t ms) const {
  const CapturedFrame* shown = nullptr;
  for (const CapturedFrame& frame : frames) {
    if (frame.ms > ms) break;
    shown = &frame;
  }
  return shown ? shown : (frames.empty() ? nullptr : &frames.front());
}

std::vector<CapturedFrame> ParseFrameIndex(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::vector<CapturedFrame> frames;
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    uint64_t number = 0;
    CapturedFrame frame;
    if (!(fields >> number >> frame.retrace >> frame.ms >> frame.file)) continue;
    if (frame.file[0] == '/' || frame.file.find("..") != std::string::npos) continue;
    frames.push_back(frame);
  }
  return frames;
}

// A text search, not a JSON parser. The quotes around the key keep start_ms from being found
// inside audio_start_ms, and a value that does not begin with a digit gives nullopt.
std::optional<uint64_t> SummaryNumber(const std::string& summary, const std::string& key) {
  const size_t at = summary.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nullopt;
  const size_t colon = summary.find(':', at);
  if (colon == std::string::npos) return std::nullopt;
  size_t i = colon + 1;
  while (i < summary.size() && summary[i] == ' ') ++i;
  uint64_t value = 0;
  const size_t first = i;
  for (; i < summary.size() && summary[i] >= '0' && summary[i] <= '9'; ++i) {
    // Tested before the multiplication, so that value * 10 + 9 still fits 64 bits.
    if (value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + uint64_t(summary[i] - '0');
  }
  if (i == first) return std::nullopt;
  return value;
}

std::optional<CaptureFolder> ReadCaptureFolder(const std::filesystem::path& folder,
                                               std::string* error) {
  CaptureFolder capture;
  capture.folder = folder;
  const auto index = ReadFile(folder / "frames.tsv", error);
  if (!index) return std::nullopt;
  capture.frames = ParseFrameIndex(
      std::string_view(reinterpret_cast<const char*>(index->data()), index->size()));
  if (capture.frames.empty()) {
    if (error) *error = (folder / "frames.tsv").string() + ": no frames";
    return std::nullopt;
  }
  const auto summary = ReadFile(folder / "summary.json", error);
  if (!summary) return std::nullopt;
  const std::string text(summary->begin(), summary->end());
  // Without a length in the summary, the run ends at the last frame's time.
  capture.virtual_ms = SummaryNumber(text, "virtual_ms").value_or(capture.frames.back().ms);
  capture.audio_start_ms = SummaryNumber(text, "audio_start_ms");
  capture.start_ms = SummaryNumber(text, "start_ms").value_or(0);
  std::error_code ec;
  capture.has_audio = std::filesystem::is_regular_file(folder / "audio.wav", ec);
  return capture;
}

}  // namespace introkit::video
