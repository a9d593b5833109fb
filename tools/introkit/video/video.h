// `introkit video CAPTURE OUT.mp4`: a capture folder made into a video with
// the intro's sound in step, through the ffmpeg program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture_folder.h"
#include "console.h"

namespace introkit::video {

struct VideoSize {
  uint32_t width = 960, height = 720;
};

// "WxH" with both sides even and in the ratio 4:3, or nullopt.
std::optional<VideoSize> ParseVideoSize(const std::string& text);

// The time base of the video: each frame starts at its own time, to the
// tick.
inline constexpr uint32_t kTicksPerSecond = 90000;

// An ffmpeg concat list of the capture's frames with absolute paths: each
// picture once, for as long as it was on screen (frames.tsv's times; the
// first from the start of the run, the last to its end).
std::string ConcatList(const CaptureFolder& capture);

// The program's argument vector for ffmpeg (without the program itself):
// the frames of `list` (ConcatList) at their own times, scaled with
// nearest-neighbour to `size`; with audio.wav, its sound delayed by
// audio_start_ms; progress reports on standard output.
std::vector<std::string> FfmpegArguments(const CaptureFolder& capture, VideoSize size,
                                         const std::filesystem::path& list,
                                         const std::filesystem::path& out);

// The full path of `program` found on PATH, or nullopt.
std::optional<std::filesystem::path> FindProgram(const std::string& program);

int VideoCommand(const std::filesystem::path& capture, const std::filesystem::path& out,
                 VideoSize size, Console& console);

}  // namespace introkit::video
