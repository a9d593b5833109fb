#include "video.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "sheet.h"

namespace introkit::video {

namespace {

// Runs ffmpeg without a shell and turns its progress reports into one line
// that it keeps rewriting. Returns ffmpeg's exit status (-1 when it could not
// run or was killed).
int RunFfmpeg(const std::filesystem::path& program, const std::vector<std::string>& arguments,
              uint64_t total_ms, const std::string& label, Console& console) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return -1;
  }
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  // On a terminal the line is rewritten in place; elsewhere (a log) a line
  // is added for every ten seconds of the intro encoded.
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  FILE* reports = ::fdopen(pipe_fds[0], "r");
  char line[256];
  uint64_t reported_ms = 0;
  bool reported = false;
  while (reports && std::fgets(line, sizeof line, reports)) {
    const std::string text(line);
    if (text.rfind("out_time_us=", 0) != 0) continue;
    const long long us = std::atoll(text.c_str() + 12);
    const uint64_t done_ms = std::min(us > 0 ? uint64_t(us) / 1000 : 0, total_ms);
    if (!terminal && reported && done_ms < reported_ms + 10000 && done_ms < total_ms) continue;
    if (!terminal && reported && done_ms == reported_ms) continue;
    console.out << (terminal ? "\r" : "") << "encoding " << label << ": " << SheetTime(done_ms)
                << " of " << SheetTime(total_ms) << (terminal ? "" : "\n") << std::flush;
    reported_ms = done_ms;
    reported = true;
  }
  if (reports) std::fclose(reports);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (terminal && reported) console.out << "\n";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::optional<VideoSize> ParseVideoSize(const std::string& text) {
  unsigned width = 0, height = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%u%c%u%c", &width, &x, &height, &rest) != 3 || x != 'x')
    return std::nullopt;
  if (width == 0 || width > 7680 || width % 2 != 0 || height % 2 != 0 || width * 3 != height * 4)
    return std::nullopt;
  return VideoSize{width, height};
}

std::string ConcatList(const CaptureFolder& capture) {
  // Paths in the list are absolute (the list is written elsewhere), each
  // quoted, a quote in it closed, escaped and reopened.
  const std::string folder = std::filesystem::absolute(capture.folder).string();
  auto quoted = [&](const std::string& file) {
    std::string text = "'";
    for (char c : folder + "/" + file) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
  };
  // A frame is shown from its time to the next frame's; the first one from
  // the start of the record, the last one to its end.
  std::vector<std::pair<const CapturedFrame*, uint64_t>> shown;  // frame, from ms
  for (const CapturedFrame& frame : capture.frames) {
    if (shown.empty())
      shown.push_back({&frame, 0});
    else if (frame.ms > shown.back().second)
      shown.push_back({&frame, frame.ms});
  }
  const uint64_t end = capture.record_ms();
  std::string list = "ffconcat version 1.0\n";
  for (size_t i = 0; i < shown.size(); ++i) {
    const uint64_t from = shown[i].second;
    const uint64_t to = i + 1 < shown.size() ? shown[i + 1].second : std::max(end, from);
    char duration[48];
    std::snprintf(duration, sizeof duration, "duration %llu.%03llu\n",
                  static_cast<unsigned long long>((to - from) / 1000),
                  static_cast<unsigned long long>((to - from) % 1000));
    // Each picture's time base is fine enough for the frame's own time.
    list += "file " + quoted(shown[i].first->file) + "\noption framerate " +
            std::to_string(kTicksPerSecond) + "\n" + duration;
  }
  // The reader keeps the last duration only when a file follows it: the
  // last picture once more, for one tick.
  if (!shown.empty())
    list += "file " + quoted(shown.back().first->file) + "\noption framerate " +
            std::to_string(kTicksPerSecond) + "\n";
  return list;
}

std::vector<std::string> FfmpegArguments(const CaptureFolder& capture, VideoSize size,
                                         const std::filesystem::path& list,
                                         const std::filesystem::path& out) {
  std::vector<std::string> a = {"-nostdin", "-hide_banner", "-loglevel", "error", "-nostats"};
  a.insert(a.end(), {"-progress", "pipe:1", "-y"});
  // The list is ours (ConcatList), naming files of the capture only.
  a.insert(a.end(), {"-f", "concat", "-safe", "0", "-i", list.string()});
  const bool audio = capture.has_audio;
  if (audio) a.insert(a.end(), {"-i", (capture.folder / "audio.wav").string()});
  const std::string picture = "scale=" + std::to_string(size.width) + ":" +
                              std::to_string(size.height) + ":flags=neighbor,setsar=1";
  const std::string time_base = "1:" + std::to_string(kTicksPerSecond);
  // Each picture once, for as long as it was shown (a variable frame rate);
  // H.264 Main without B-frames, which every browser plays, and whose
  // length is the last frame's end.
  a.insert(
      a.end(),
      {"-map", "0:v",     "-vf",      picture,    "-fps_mode", "vfr", "-enc_time_base:v", time_base,
       "-c:v", "libx264", "-preset",  "veryfast", "-crf",      "18",  "-profile:v",       "main",
       "-bf",  "0",       "-pix_fmt", "yuv420p",  "-threads",  "4"});
  if (audio) {
    const std::string delay = std::to_string(capture.audio_start_ms.value_or(0));
    // The fast coder: the card's 8-bit sound loses nothing to it, and it
    // takes half the time of the default one.
    a.insert(a.end(), {"-map", "1:a", "-af", "adelay=delays=" + delay + ":all=1", "-c:a", "aac",
                       "-aac_coder", "fast", "-b:a", "128k"});
  }
  a.insert(a.end(), {"-movflags", "+faststart", "-f", "mp4", out.string()});
  return a;
}

std::optional<std::filesystem::path> FindProgram(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty()) folder = ".";
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

int VideoCommand(const std::filesystem::path& capture_path, const std::filesystem::path& out,
                 VideoSize size, Console& console) {
  std::string error;
  const auto capture = ReadCaptureFolder(capture_path, &error);
  if (!capture) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  const auto ffmpeg = FindProgram("ffmpeg");
  if (!ffmpeg) {
    console.err << "introkit video: the ffmpeg program is not installed (on Debian: "
                   "apt-get install ffmpeg)\n";
    return kExitDataProblem;
  }
  if (!capture->has_audio)
    console.err << capture_path.string() << ": no audio.wav; the video is silent\n";
  const std::string stem = "." + out.filename().string() + ".tmp-" + std::to_string(::getpid());
  const std::filesystem::path temporary = out.parent_path() / stem;
  const std::filesystem::path list = out.parent_path() / (stem + ".ffconcat");
  std::error_code ec;
  {
    const std::string text = ConcatList(*capture);
    std::ofstream file(list, std::ios::binary);
    file << text;
    file.close();
    if (file.fail()) {
      std::filesystem::remove(list, ec);
      console.err << out.string() << ": cannot write " << list.string() << "\n";
      return kExitDataProblem;
    }
  }
  const int status = RunFfmpeg(*ffmpeg, FfmpegArguments(*capture, size, list, temporary),
                               capture->record_ms(), out.string(), console);
  std::filesystem::remove(list, ec);
  if (status != 0) {
    std::filesystem::remove(temporary, ec);
    console.err << out.string() << ": ffmpeg failed (status " << status << ")\n";
    return kExitDataProblem;
  }
  std::filesystem::rename(temporary, out, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    console.err << out.string() << ": cannot write (" << ec.message() << ")\n";
    return kExitDataProblem;
  }
  console.out << out.string() << ": " << size.width << "x" << size.height << ", "
              << SheetTime(capture->record_ms())
              << (capture->has_audio ? ", with sound" : ", silent") << "\n";
  return kExitOk;
}

}  // namespace introkit::video
