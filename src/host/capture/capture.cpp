/*
 * Turns the callbacks of a run into files. The constructor empties the folder and opens the
 * outputs, OnStart fixes the zero point of the record's times, and during the run frames go to the
 * frame writer, script rows to an open stream and audio bytes to memory. OnRunEnd calls Finish,
 * which drains the frame writer before it writes the files that need the complete run. Failures go
 * to the shared ledger, and a null frames_ marks a folder that could not be set up.
 */
#include "host/capture/capture.h"

#include <cstdio>
#include <new>

#include "media/png_file.h"
#include "media/wav_file.h"
#include "platform/machine.h"

namespace host {

namespace {

namespace files = capture_files;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

uint64_t Milliseconds(platform::VirtualTime t) { return t / platform::kNanosecondsPerMillisecond; }

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string EscapeField(std::string_view text) {
  std::string out;
  // Unsigned, so that bytes from 0x80 up do not count as control characters below 0x20; they pass
  // through unchanged.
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

Capture::Capture(std::filesystem::path folder, platform::Machine& machine, uint64_t limit_bytes)
    : folder_(std::move(folder)), machine_(machine), ledger_(limit_bytes) {
  std::string error;
  // Clearing comes before anything is opened, since it removes by name and would delete the new
  // index and summary room too.
  if (!files::ClearFolder(folder_, &error)) {
    ledger_.Fail(error);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_ / files::kFramesFolder, ec);
  if (ec) {
    ledger_.Fail("cannot create the folder " + (folder_ / files::kFramesFolder).string() + ": " +
                 ec.message());
    return;
  }
  summary_ = std::make_unique<files::SummaryRoom>(folder_);
  frames_ = std::make_unique<FrameWriter>(folder_, ledger_);
  script_tsv_.open(folder_ / files::kScriptIndex, std::ios::binary);
  script_tsv_ << "retrace\tms\tline\n";
  if (!summary_->ok() || !frames_->ok() || !script_tsv_) {
    ledger_.Fail("cannot write in " + folder_.string());
    // With frames_ null the callbacks and Finish return early; summary_ stays until destruction,
    // which removes its reserve file.
    frames_.reset();
  }
}

void Capture::Check(std::ofstream& file, const char* name) {
  // Buffered rows may reach the disk only at close, so the stream is tested afterwards; the
  // failure of an earlier write still shows here.
  file.close();
  if (file.fail()) ledger_.Fail("cannot write " + (folder_ / name).string());
}

void Capture::OnStart(const FrameSampler&, const RunStart& start) { start_ = start; }

uint64_t Capture::RecordMs(platform::VirtualTime when) const {
  // Whole milliseconds of the machine's clock, so that a record from a
  // script line is the full run's shifted by exactly its start_ms.
  if (when <= start_.at) return 0;
  // Each moment is rounded down before subtracting: a start at 1.9 ms and a frame at 2.1 ms give 2
  // - 1 = 1, not 0.
  return Milliseconds(when) - Milliseconds(start_.at);
}

void Capture::OnFrame(const FrameSampler& screen, bool /*changed*/, uint64_t retrace,
                      platform::VirtualTime when) {
  if (!frames_ || ledger_.failed()) return;  // a capture with a hole would mislead
  if (!screen.IsNewFrame(frames_->added() == 0)) return;
  try {
    // Names count from 1 and added() from 0, so the first frame becomes frames/000001.png.
    frames_->Add({retrace, when, RecordMs(when), files::FrameName(frames_->added() + 1)},
                 screen.graphics().rgb());
  } catch (const std::bad_alloc&) {
    ledger_.Fail("out of memory taking a frame");
  }
}

void Capture::TakeInput(InputPath& /*input*/, StopRequest& stop) {
  // Only the size limit ends the run early; after another failure the machine runs on and OnRunEnd
  // reports it.
  if (ledger_.limit_reached()) stop.Request(kCaptureFailedExit);
}

void Capture::OnRunEnd(RunEnd& end) {
  // The summary gets the run's own exit code; it is replaced only afterwards, because Finish may
  // be what fails.
  Finish(static_cast<uint8_t>(end.exit_code));
  if (!ledger_.failed()) return;
  std::fprintf(stderr, "intro: the capture is incomplete: %s\n", ledger_.failure().c_str());
  end.exit_code = kCaptureFailedExit;
}

void Capture::OnScriptLine(std::string_view line) {
  if (!frames_ || ledger_.failed()) return;
  try {
    const std::string row = std::to_string(machine_.vga().retrace_count()) + '\t' +
                            std::to_string(RecordMs(machine_.now())) + '\t' + EscapeField(line) +
                            '\n';
    // A row that does not fit the limit is dropped whole. Errors of the stream itself surface in
    // Check.
    if (ledger_.Take(row.size())) script_tsv_ << row;
  } catch (const std::bad_alloc&) {
    ledger_.Fail("out of memory writing a script line");
  }
}

void Capture::WriteFile(const char* name, std::span<const uint8_t> bytes) {
  const std::filesystem::path path = folder_ / name;
  std::string error;
  if (!files::WriteWholeFile(path, bytes, &error))
    ledger_.Fail("cannot write " + path.string() + ": " + error);
}

void Capture::WriteFinalScreen() {
  const auto& bios = machine_.video_bios();
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    GraphicsImage image;
    image.Update(machine_.vga());
    std::vector<uint8_t> png;
    std::string error;
    if (png::EncodeRgb(png::RgbImage{kWidth, kHeight, image.rgb()}, png, &error))
      WriteFile(files::kFinalPicture, png);
    else
      ledger_.Fail("cannot write " + (folder_ / files::kFinalPicture).string() + ": " + error);
    return;
  }
  if (!bios.InTextMode()) return;
  std::string text, attributes;
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      const uint8_t c = bios.TextCharacter(row, column);
      // A zero cell becomes a space, so that the text holds no NUL bytes and the columns stay
      // aligned.
      text += static_cast<char>(c == 0 ? ' ' : c);
      char hex[4];
      // Two hex digits a cell: the attribute of column 5 stands at offsets 10 and 11 of its row.
      std::snprintf(hex, sizeof hex, "%02X", bios.TextAttribute(row, column));
      attributes += hex;
    }
    text += '\n';
    attributes += '\n';
  }
  WriteFile(files::kText, Bytes(text));
  WriteFile(files::kTextAttributes, Bytes(attributes));
}

void Capture::WriteConcatList() {
  // Finish has joined the writer's threads by now, so this list can be read without a lock.
  const std::vector<FrameWriter::Frame>& frames = frames_->written();
  std::string list = "ffconcat version 1.0\n";
  const platform::VirtualTime end = machine_.now();
  const platform::VirtualTime one_retrace = platform::Vga::DotToTime(platform::Vga::kDotsPerFrame);
  for (size_t i = 0; i < frames.size(); ++i) {
    const platform::VirtualTime next = i + 1 < frames.size() ? frames[i + 1].when : end;
    // A frame lasts until the next one, the last until now; if time did not advance it gets one
    // retrace, so that no length is zero or negative.
    const platform::VirtualTime length =
        next > frames[i].when ? next - frames[i].when : one_retrace;
    char duration[32];
    // Nanoseconds become seconds with six decimals, cut off rather than rounded: 14,285,714 gives
    // 0.014285.
    std::snprintf(duration, sizeof duration, "%llu.%06llu",
                  static_cast<unsigned long long>(length / 1'000'000'000),
                  static_cast<unsigned long long>(length / 1000 % 1'000'000));
    list += "file '" + frames[i].file + "'\nduration " + duration + '\n';
  }
  // The concat reader takes the last duration only when a file follows it.
  if (!frames.empty()) list += "file '" + frames.back().file + "'\n";
  WriteFile(files::kConcatList, Bytes(list));
}

void Capture::OnAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
                      std::span<const uint8_t> bytes) {
  // An empty block must stop here: it would leave audio_ empty and the header would be counted
  // again with the next block.
  if (bytes.empty() || !frames_) return;
  const bool first = audio_.empty();
  // The file's header is counted with the first bytes.
  if (!ledger_.Take(bytes.size() + (first ? 44 : 0))) return;
  try {
    audio_.insert(audio_.end(), bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    ledger_.Fail("out of memory keeping the audio");
    return;
  }
  if (first) {
    audio_start_ = first_byte_time;
    audio_rate_ = rate_hz;
  }
}

void Capture::WriteAudio() {
  // Without audio there is no file, and the summary shows a rate, size and start of 0.
  if (audio_.empty()) return;
  WriteFile(files::kAudio, wav::EncodeMono8(audio_rate_, audio_));
}

void Capture::WriteSummary(uint8_t exit_code) {
  // Made without allocating: a run that ran out of memory still gets it.
  char start[64] = "";
  // The two start fields appear only when start_.line is set; the leading comma continues the JSON
  // object.
  if (start_.line) {
    std::snprintf(start, sizeof start, ",\n  \"start_line\": %u,\n  \"start_ms\": %llu",
                  unsigned{*start_.line}, static_cast<unsigned long long>(Milliseconds(start_.at)));
  }
  char text[512];
  const int length = std::snprintf(
      text, sizeof text,
      "{\n  \"exit_code\": %d,\n  \"virtual_ms\": %llu,\n  \"frames\": %zu,\n"
      "  \"retraces\": %llu,\n  \"video_mode\": %d,\n  \"output_rate\": %u,\n"
      "  \"audio_bytes\": %zu,\n  \"audio_start_ms\": %llu%s\n}\n",
      int{exit_code}, static_cast<unsigned long long>(Milliseconds(machine_.now())),
      frames_->written().size(), static_cast<unsigned long long>(machine_.vga().retrace_count()),
      int{machine_.video_bios().GetMode()}, audio_rate_, audio_.size(),
      static_cast<unsigned long long>(RecordMs(audio_start_)), start);
  // snprintf returns the length the whole text needs, so 512 or more means it was cut, and cut
  // JSON is not committed.
  if (length < 0 || static_cast<size_t>(length) >= sizeof text ||
      !summary_->Commit(std::string_view(text, static_cast<size_t>(length))))
    ledger_.Fail("cannot write summary.json");
}

void Capture::Finish(uint8_t exit_code) {
  // A folder that could not be made is not written into at all.
  if (!frames_ || finished_) return;
  finished_ = true;
  // Every frame is on disk before the summary says the run is over.
  frames_->Finish();
  // Running out of memory in one step skips those after it but still reaches WriteSummary. A
  // capture that has already failed takes this path too.
  try {
    Check(script_tsv_, files::kScriptIndex);
    WriteFinalScreen();
    WriteConcatList();
    WriteAudio();
  } catch (const std::bad_alloc&) {
    ledger_.Fail("out of memory finishing the capture");
  }
  WriteSummary(exit_code);
}

}  // namespace host
