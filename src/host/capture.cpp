/*
 * Records a run of the machine into a folder: distinct screens as PNG files, script lines and
 * frame times as tab-separated tables, the played sound as a WAV file. OnRetrace, OnScriptLine and
 * OnAudio collect while the machine runs; Finish then writes what depends on the whole run. Times
 * are virtual nanoseconds, written as milliseconds in the tables and the summary.
 */
#include "host/capture.h"

#include <cstdio>

#include "host/png_file.h"
#include "host/wav_file.h"
#include "platform/machine.h"

namespace host {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

uint64_t Milliseconds(platform::VirtualTime t) { return t / platform::kNanosecondsPerMillisecond; }

std::string FrameName(size_t index) {
  char name[32];
  // Index 7 gives frames/000007.png. The name is relative to the capture folder, so the table and
  // the concat list can both use it unchanged.
  std::snprintf(name, sizeof name, "frames/%06zu.png", index);
  return name;
}

}  // namespace

std::vector<uint8_t> VisibleRgb(const platform::Vga& vga) {
  std::array<uint8_t, platform::Vga::kFrameBytes> indices;
  vga.VisibleImage(indices);
  std::vector<uint8_t> rgb(indices.size() * 3);
  const auto& dac = vga.dac();
  // Repeats the top two bits at the bottom so that 6 bits span the full 8-bit range: 63 becomes
  // 255, 32 becomes 130 and 0 stays 0.
  auto expand = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  for (size_t i = 0; i < indices.size(); ++i) {
    const platform::DacColour& c = dac[indices[i]];
    rgb[i * 3] = expand(c.red);
    rgb[i * 3 + 1] = expand(c.green);
    rgb[i * 3 + 2] = expand(c.blue);
  }
  return rgb;
}

// Keeps a script line on one row and in one column of the table. The backslash is escaped too, so
// that an escape can be told from the same characters in the text.
std::string EscapeField(std::string_view text) {
  std::string out;
  // Unsigned, because with a signed char the bytes from 0x80 up would compare below 0x20 and be
  // escaped; here they pass through unchanged.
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
  // Comes before the opens, which do not create folders themselves.
  std::filesystem::create_directories(folder_ / "frames");
  frames_tsv_.open(folder_ / "frames.tsv", std::ios::binary);
  frames_tsv_ << "index\tretrace\tms\tfile\n";
  script_tsv_.open(folder_ / "script.tsv", std::ios::binary);
  script_tsv_ << "retrace\tms\tline\n";
}

void Capture::OnRetrace(uint64_t count, platform::VirtualTime when) {
  if (machine_.video_bios().GetMode() != platform::VideoBios::kGraphicsMode) return;
  // Most retraces show what the last one showed: compare the shown bytes and
  // the DAC before forming the RGB image.
  const auto& vga = machine_.vga();
  vga.VisibleImage(indices_);
  // The frame count is tested first because before the first frame there is no earlier screen to
  // compare with.
  if (!frames_.empty() && indices_ == last_indices_ && vga.dac() == last_dac_) return;
  last_indices_ = indices_;
  last_dac_ = vga.dac();
  std::vector<uint8_t> sample = VisibleRgb(vga);
  // Different indices or DAC entries can still give the same picture, for example when a colour
  // that no pixel uses changes. Such a retrace adds no frame.
  if (sample == last_sample_) return;
  const size_t index = frames_.size() + 1;
  const std::string file = FrameName(index);
  png::WriteRgb(folder_ / file, png::RgbImage{kWidth, kHeight, sample}, nullptr, 1);
  frames_.push_back(Frame{count, when, file});
  frames_tsv_ << index << '\t' << count << '\t' << Milliseconds(when) << '\t' << file << '\n';
  // Moved last, since the PNG writer above still needs the pixels.
  last_sample_ = std::move(sample);
}

void Capture::OnScriptLine(std::string_view line) {
  script_tsv_ << machine_.vga().retrace_count() << '\t' << Milliseconds(machine_.now()) << '\t'
              << EscapeField(line) << '\n';
}

// Graphics mode gives a PNG, text mode a character file and an attribute file, and another mode
// nothing.
void Capture::WriteFinalScreen() {
  const auto& bios = machine_.video_bios();
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    png::WriteRgb(folder_ / "final.png",
                  png::RgbImage{kWidth, kHeight, VisibleRgb(machine_.vga())});
    return;
  }
  if (!bios.InTextMode()) return;
  std::ofstream text(folder_ / "text.txt", std::ios::binary);
  std::ofstream attributes(folder_ / "text-attr.txt", std::ios::binary);
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      const uint8_t c = bios.TextCharacter(row, column);
      // A zero cell is written as a space, which keeps NUL bytes out of the text file.
      text << static_cast<char>(c == 0 ? ' ' : c);
      char hex[4];
      // Two hex digits per cell: the attribute of column 5 stands at characters 10 and 11 of its
      // line.
      std::snprintf(hex, sizeof hex, "%02X", bios.TextAttribute(row, column));
      attributes << hex;
    }
    text << '\n';
    attributes << '\n';
  }
}

void Capture::WriteConcatList() {
  std::ofstream list(folder_ / "frames.ffconcat", std::ios::binary);
  list << "ffconcat version 1.0\n";
  const platform::VirtualTime end = machine_.now();
  const platform::VirtualTime one_retrace = platform::Vga::DotToTime(platform::Vga::kDotsPerFrame);
  for (size_t i = 0; i < frames_.size(); ++i) {
    // A frame lasts until the next one, the last until now: frames at 0 and 500 ms with the end at
    // 1200 ms get 0.500000 and 0.700000.
    const platform::VirtualTime next = i + 1 < frames_.size() ? frames_[i + 1].when : end;
    // One retrace stands in when no time has passed, so a duration is never zero and the
    // subtraction cannot wrap.
    const platform::VirtualTime length =
        next > frames_[i].when ? next - frames_[i].when : one_retrace;
    char duration[32];
    // Seconds and microseconds from nanoseconds by integer division: 1234567890 gives 1.234567.
    std::snprintf(duration, sizeof duration, "%llu.%06llu",
                  static_cast<unsigned long long>(length / 1'000'000'000),
                  static_cast<unsigned long long>(length / 1000 % 1'000'000));
    list << "file '" << frames_[i].file << "'\nduration " << duration << '\n';
  }
  // The concat reader takes the last duration only when a file follows it.
  if (!frames_.empty()) list << "file '" << frames_.back().file << "'\n";
}

void Capture::OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
                      std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // The first block that has bytes sets the start time and the rate for the whole recording; later
  // blocks are appended directly behind it.
  if (audio_.empty()) {
    audio_start_ = first_byte_time;
    audio_rate_ = rate_hz;
  }
  audio_.insert(audio_.end(), bytes.begin(), bytes.end());
}

void Capture::WriteAudio() {
  // What has played of a block still running at the end belongs to the run.
  machine_.sound_blaster().FlushPlayed();
  // Tested after the flush, so that a run whose only sound is a block still playing is not taken
  // for silent.
  if (audio_.empty()) return;
  wav::WriteMono8(folder_ / "audio.wav", audio_rate_, audio_);
}

void Capture::Finish(uint8_t exit_code) {
  frames_tsv_.flush();
  script_tsv_.flush();
  WriteFinalScreen();
  WriteConcatList();
  // Has to precede the summary, which reports the audio size, rate and start after the flush.
  WriteAudio();
  std::ofstream summary(folder_ / "summary.json", std::ios::binary);
  // The int conversion makes the stream print a number; a uint8_t would come out as a character.
  summary << "{\n  \"exit_code\": " << int{exit_code}
          << ",\n  \"virtual_ms\": " << Milliseconds(machine_.now())
          << ",\n  \"frames\": " << frames_.size()
          << ",\n  \"retraces\": " << machine_.vga().retrace_count()
          << ",\n  \"video_mode\": " << int{machine_.video_bios().GetMode()}
          << ",\n  \"output_rate\": " << audio_rate_ << ",\n  \"audio_bytes\": " << audio_.size()
          << ",\n  \"audio_start_ms\": " << Milliseconds(audio_start_) << "\n}\n";
}

}  // namespace host
