// The files of a capture folder on disk: their names, the clearing of a
// folder used before, whole files written so that a failed one is not
// left half-written, and the room kept for the summary.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace host::capture_files {

inline constexpr const char* kFramesFolder = "frames";
inline constexpr const char* kFrameIndex = "frames.tsv";
inline constexpr const char* kConcatList = "frames.ffconcat";
inline constexpr const char* kScriptIndex = "script.tsv";
inline constexpr const char* kFinalPicture = "final.png";
inline constexpr const char* kText = "text.txt";
inline constexpr const char* kTextAttributes = "text-attr.txt";
inline constexpr const char* kAudio = "audio.wav";
inline constexpr const char* kSummary = "summary.json";
// The summary's room, written at the start and renamed at the end.
inline constexpr const char* kSummaryReserve = "summary.json.tmp";

// Every file a capture writes in its folder, besides the frames.
inline constexpr std::array<const char*, 9> kFiles = {kFrameIndex,   kConcatList, kScriptIndex,
                                                      kFinalPicture, kText,       kTextAttributes,
                                                      kAudio,        kSummary,    kSummaryReserve};

// "frames/000001.png" for the first frame.
std::string FrameName(size_t index);

// Removes what an earlier capture left in `folder`: the files above and
// the frames' pictures in frames/, and nothing else. Symbolic links among
// them are removed themselves, never followed; a frames/ that is a link
// is refused. False with a message when something cannot be removed.
bool ClearFolder(const std::filesystem::path& folder, std::string* error);

// Writes `bytes` as a new file (a link in its place is not followed); a
// file that cannot be written completely is removed. False with the
// system's reason.
bool WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                    std::string* error);

// Room for the summary, taken when the capture starts, so that a disk
// that fills up during the run still takes the summary at its end: the
// text is written over the room and the file renamed into place.
class SummaryRoom {
 public:
  static constexpr size_t kBytes = 4096;

  explicit SummaryRoom(std::filesystem::path folder);
  ~SummaryRoom();
  SummaryRoom(const SummaryRoom&) = delete;
  SummaryRoom& operator=(const SummaryRoom&) = delete;

  // The room could not be taken: the folder cannot be written.
  bool ok() const { return fd_ >= 0; }
  // Puts `text` in the room and renames it to summary.json.
  bool Commit(std::string_view text);

 private:
  // Made at the start: the end may come when memory has run out.
  std::filesystem::path room_, summary_;
  int fd_ = -1;
};

}  // namespace host::capture_files
