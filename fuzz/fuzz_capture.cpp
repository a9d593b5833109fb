// Fuzzes the capture folder's readers in `introkit video` and `sheet`: the
// input up to its first zero byte is frames.tsv, the rest summary.json. No
// frame file may point outside the folder, the frame on screen at any time
// must be one of the frames, the video's concat list names files of the
// folder only, each for a duration, and a parsed video size must be even
// and 4:3.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "video/capture_folder.h"
#include "video/video.h"

namespace {

#define CHECK(condition)                                                                        \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "fuzz_capture: check failed: %s (line %d)\n", #condition, __LINE__); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  const std::string_view index = input.substr(0, split);
  const std::string summary(input.substr(std::min(split + 1, input.size())));

  introkit::video::CaptureFolder capture;
  capture.frames = introkit::video::ParseFrameIndex(index);
  for (const auto& frame : capture.frames) {
    CHECK(!frame.file.empty());
    CHECK(frame.file[0] != '/');
    CHECK(frame.file.find("..") == std::string::npos);
  }
  for (const char* key : {"virtual_ms", "audio_start_ms", "exit_code"}) {
    const auto value = introkit::video::SummaryNumber(summary, key);
    if (value) capture.virtual_ms = *value;
  }
  if (!capture.frames.empty()) {
    for (uint64_t ms : {uint64_t{0}, capture.virtual_ms / 2, capture.virtual_ms}) {
      const auto* shown = capture.FrameAt(ms);
      CHECK(shown >= capture.frames.data() &&
            shown < capture.frames.data() + capture.frames.size());
    }
  }
  capture.folder = "/capture";
  capture.start_ms = introkit::video::SummaryNumber(summary, "start_ms").value_or(0);
  const std::string list = introkit::video::ConcatList(capture);
  size_t files = 0;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\n', at);
    CHECK(end != std::string::npos);
    const std::string_view line(list.data() + at, end - at);
    if (line.rfind("file ", 0) == 0) {
      ++files;
      CHECK(line.rfind("file '/capture/", 0) == 0);
    } else {
      CHECK(line == "ffconcat version 1.0" || line == "option framerate 90000" ||
            line.rfind("duration ", 0) == 0);
    }
    at = end + 1;
  }
  CHECK(files <= capture.frames.size() + 1);
  if (const auto size = introkit::video::ParseVideoSize(std::string(index))) {
    CHECK(size->width % 2 == 0 && size->height % 2 == 0);
    CHECK(size->width * 3 == size->height * 4);
  }
  return 0;
}
