#include "host/capture/capture.h"

#include <cstdio>

#include "media/png_file.h"
#include "media/wav_file.h"
#include "platform/machine.h"

namespace host {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

uint64_t Milliseconds(platform::VirtualTime t) { return t / platform::kNanosecondsPerMillisecond; }

std::string FrameName(size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frames/%06zu.png", index);
  return name;
}

}  // namespace

std::string EscapeField(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

Capture::Capture(std::filesystem::path folder, platform::Machine& machine)
    : folder_(std::move(folder)), machine_(machine) {
  std::error_code ec;
  std::filesystem::create_directories(folder_ / "frames", ec);
  if (ec) {
    Fail("cannot create the folder " + (folder_ / "frames").string() + ": " + ec.message());
    return;
  }
  frames_tsv_.open(folder_ / "frames.tsv", std::ios::binary);
  frames_tsv_ << "index\tretrace\tms\tfile\n";
  script_tsv_.open(folder_ / "script.tsv", std::ios::binary);
  script_tsv_ << "retrace\tms\tline\n";
  if (!frames_tsv_ || !script_tsv_) Fail("cannot write in " + folder_.string());
}

void Capture::Fail(const std::string& what) {
  if (failure_.empty()) failure_ = what;
}

void Capture::Check(std::ofstream& file, const char* name) {
  file.close();
  if (file.fail()) Fail("cannot write " + (folder_ / name).string());
}

void Capture::OnStart(const FrameSampler&, const RunStart& start) { start_ = start; }

uint64_t Capture::RecordMs(platform::VirtualTime when) const {
  // Whole milliseconds of the machine's clock, so that a record from a
  // script line is the full run's shifted by exactly its start_ms.
  if (when <= start_.at) return 0;
  return Milliseconds(when) - Milliseconds(start_.at);
}

void Capture::OnFrame(const FrameSampler& screen, bool /*changed*/, uint64_t retrace,
                      platform::VirtualTime when) {
  if (!failure_.empty()) return;  // a capture with a hole would mislead
  if (!screen.IsNewFrame(frames_.empty())) return;
  const size_t index = frames_.size() + 1;
  const std::string file = FrameName(index);
  std::string error;
  if (!png::WriteRgb(folder_ / file, png::RgbImage{kWidth, kHeight, screen.graphics().rgb()},
                     &error, 1)) {
    Fail("cannot write " + (folder_ / file).string() + ": " + error);
    return;
  }
  frames_.push_back(Frame{retrace, when, file});
  frames_tsv_ << index << '\t' << retrace << '\t' << RecordMs(when) << '\t' << file << '\n';
}

void Capture::OnRunEnd(RunEnd& end) {
  Finish(static_cast<uint8_t>(end.exit_code));
  if (failure_.empty()) return;
  std::fprintf(stderr, "intro: the capture is incomplete: %s\n", failure_.c_str());
  end.exit_code = kCaptureFailedExit;
}

void Capture::OnScriptLine(std::string_view line) {
  if (!failure_.empty()) return;
  script_tsv_ << machine_.vga().retrace_count() << '\t' << RecordMs(machine_.now()) << '\t'
              << EscapeField(line) << '\n';
}

void Capture::WriteFinalScreen() {
  const auto& bios = machine_.video_bios();
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    GraphicsImage image;
    image.Update(machine_.vga());
    std::string error;
    if (!png::WriteRgb(folder_ / "final.png", png::RgbImage{kWidth, kHeight, image.rgb()},
                       &error)) {
      Fail("cannot write " + (folder_ / "final.png").string() + ": " + error);
    }
    return;
  }
  if (!bios.InTextMode()) return;
  std::ofstream text(folder_ / "text.txt", std::ios::binary);
  std::ofstream attributes(folder_ / "text-attr.txt", std::ios::binary);
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      const uint8_t c = bios.TextCharacter(row, column);
      text << static_cast<char>(c == 0 ? ' ' : c);
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", bios.TextAttribute(row, column));
      attributes << hex;
    }
    text << '\n';
    attributes << '\n';
  }
  Check(text, "text.txt");
  Check(attributes, "text-attr.txt");
}

void Capture::WriteConcatList() {
  std::ofstream list(folder_ / "frames.ffconcat", std::ios::binary);
  list << "ffconcat version 1.0\n";
  const platform::VirtualTime end = machine_.now();
  const platform::VirtualTime one_retrace = platform::Vga::DotToTime(platform::Vga::kDotsPerFrame);
  for (size_t i = 0; i < frames_.size(); ++i) {
    const platform::VirtualTime next = i + 1 < frames_.size() ? frames_[i + 1].when : end;
    const platform::VirtualTime length =
        next > frames_[i].when ? next - frames_[i].when : one_retrace;
    char duration[32];
    std::snprintf(duration, sizeof duration, "%llu.%06llu",
                  static_cast<unsigned long long>(length / 1'000'000'000),
                  static_cast<unsigned long long>(length / 1000 % 1'000'000));
    list << "file '" << frames_[i].file << "'\nduration " << duration << '\n';
  }
  // The concat reader takes the last duration only when a file follows it.
  if (!frames_.empty()) list << "file '" << frames_.back().file << "'\n";
  Check(list, "frames.ffconcat");
}

void Capture::OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
                      std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (audio_.empty()) {
    audio_start_ = first_byte_time;
    audio_rate_ = rate_hz;
  }
  audio_.insert(audio_.end(), bytes.begin(), bytes.end());
}

void Capture::WriteAudio() {
  if (audio_.empty()) return;
  if (!wav::WriteMono8(folder_ / "audio.wav", audio_rate_, audio_))
    Fail("cannot write " + (folder_ / "audio.wav").string());
}

void Capture::WriteSummary(uint8_t exit_code) {
  std::ofstream summary(folder_ / "summary.json", std::ios::binary);
  summary << "{\n  \"exit_code\": " << int{exit_code}
          << ",\n  \"virtual_ms\": " << Milliseconds(machine_.now())
          << ",\n  \"frames\": " << frames_.size()
          << ",\n  \"retraces\": " << machine_.vga().retrace_count()
          << ",\n  \"video_mode\": " << int{machine_.video_bios().GetMode()}
          << ",\n  \"output_rate\": " << audio_rate_ << ",\n  \"audio_bytes\": " << audio_.size()
          << ",\n  \"audio_start_ms\": " << RecordMs(audio_start_);
  if (start_.line) {
    summary << ",\n  \"start_line\": " << *start_.line
            << ",\n  \"start_ms\": " << Milliseconds(start_.at);
  }
  summary << "\n}\n";
  Check(summary, "summary.json");
}

void Capture::Finish(uint8_t exit_code) {
  // A folder that could not be made is not written into at all.
  if (!frames_tsv_.is_open()) return;
  Check(frames_tsv_, "frames.tsv");
  Check(script_tsv_, "script.tsv");
  WriteFinalScreen();
  WriteConcatList();
  WriteAudio();
  WriteSummary(exit_code);
}

}  // namespace host
