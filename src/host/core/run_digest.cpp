/*
 * Reduces a run to lines that can be compared. DigestFront receives frames, sound and the end of
 * the run from the session and hands them to RunDigest, which hashes them on arrival and keeps no
 * pixels or samples. Frames and sound are stored apart, so how their calls interleave doesn't
 * matter, and Lines puts everything in one fixed order. Until End has been called, the exit and
 * retrace lines hold their placeholder text.
 */
#include "host/core/run_digest.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine.h"

namespace host {

namespace {

constexpr uint64_t kFnv1aPrime = 0x100000001b3ull;

// A text row's bytes as printable ASCII: the page hands the digest over as
// UTF-8, which the PC's characters above 7Fh are not.
std::string PrintableRow(std::span<const uint8_t> cells) {
  std::string row;
  for (uint8_t c : cells) {
    // A zero cell looks blank on the screen, so it counts as a space and is trimmed like one.
    if (c == 0) {
      row += ' ';
    } else if (c == '\\') {
      // Doubling keeps a real backslash apart from an escape: the screen text \x41 is written
      // \\x41.
      row += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      row += hex;
    } else {
      row += static_cast<char>(c);
    }
  }
  // In an all-blank row nothing is found, and npos + 1 wraps to 0, so the result is empty. End
  // relies on this to skip the row.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

}  // namespace

uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash) {
  for (uint8_t byte : bytes) {
    // The XOR must come before the multiplication: the other order is plain FNV-1, with different
    // hashes. The product wraps modulo 2^64 by design.
    hash ^= byte;
    hash *= kFnv1aPrime;
  }
  return hash;
}

std::string Hex64(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

void RunDigest::AddFrame(uint64_t retrace, std::span<const uint8_t> rgb) {
  frames_.push_back("frame " + std::to_string(retrace) + " " + Hex64(Fnv1a64(rgb)));
}

void RunDigest::AddAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
                         std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Only the first call with bytes sets the rate and the start; later values are ignored. The time
  // is rounded down to whole milliseconds.
  if (audio_bytes_ == 0) {
    audio_rate_ = rate_hz;
    audio_start_ms_ = first_byte_time / platform::kNanosecondsPerMillisecond;
  }
  while (!bytes.empty()) {
    // Pieces are cut by total offset, so the sizes of the incoming blocks don't affect the hashes.
    // With 16000 bytes already taken and 1000 arriving, 384 finish the piece and 616 start the
    // next.
    const size_t in_piece = audio_bytes_ % kAudioPiece;
    // A piece is opened only when a byte is waiting for it, so exactly 16384 bytes leave one piece
    // and no empty second.
    if (in_piece == 0) audio_pieces_.push_back(kFnv1aOffsetBasis);
    const size_t take = std::min(bytes.size(), kAudioPiece - in_piece);
    audio_pieces_.back() = Fnv1a64(bytes.first(take), audio_pieces_.back());
    audio_bytes_ += take;
    bytes = bytes.subspan(take);
  }
}

void RunDigest::End(int exit_code, uint64_t retraces,
                    std::optional<std::span<const uint8_t>> final_rgb,
                    const std::optional<TextScreen>& text) {
  exit_ = "exit " + std::to_string(exit_code);
  retraces_ = "retraces " + std::to_string(retraces);
  // Clearing here and below lets a second End replace the first instead of adding to it.
  final_.clear();
  if (final_rgb) final_.push_back("final " + Hex64(Fnv1a64(*final_rgb)));
  text_.clear();
  if (!text) return;
  for (size_t row = 0; row < TextScreen::kRows; ++row) {
    const std::string shown = PrintableRow(
        std::span(text->characters).subspan(row * TextScreen::kColumns, TextScreen::kColumns));
    // Skipped rows still count in the numbering, so text in the third row is always "text 3".
    if (!shown.empty()) text_.push_back("text " + std::to_string(row + 1) + " " + shown);
  }
  text_.push_back("text-attributes " + Hex64(Fnv1a64(text->attributes)));
}

std::vector<std::string> RunDigest::Lines() const {
  std::vector<std::string> lines{exit_, retraces_};
  lines.insert(lines.end(), frames_.begin(), frames_.end());
  lines.insert(lines.end(), final_.begin(), final_.end());
  if (audio_bytes_ == 0) {
    lines.push_back("audio none");
  } else {
    lines.push_back("audio " + std::to_string(audio_rate_) + " " + std::to_string(audio_bytes_) +
                    " " + std::to_string(audio_start_ms_));
    for (size_t i = 0; i < audio_pieces_.size(); ++i)
      lines.push_back("audio-bytes " + std::to_string(i * kAudioPiece) + " " +
                      Hex64(audio_pieces_[i]));
  }
  lines.insert(lines.end(), text_.begin(), text_.end());
  return lines;
}

void DigestFront::OnFrame(const FrameSampler& screen, bool, uint64_t retrace,
                          platform::VirtualTime) {
  // Frames that the sampler doesn't call new leave both the count and the digest alone.
  if (!screen.IsNewFrame(frames_ == 0)) return;
  ++frames_;
  digest_.AddFrame(retrace, screen.graphics().rgb());
}

void DigestFront::OnAudio(platform::VirtualTime when, uint32_t rate,
                          std::span<const uint8_t> bytes) {
  digest_.AddAudio(when, rate, bytes);
}

void DigestFront::OnRunEnd(RunEnd& end) {
  const auto& bios = machine_.video_bios();
  // Declared outside the block below because final_rgb is only a view of pixels, which must live
  // until End has hashed them.
  GraphicsImage final_picture;
  std::optional<std::span<const uint8_t>> final_rgb;
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    final_picture.Update(machine_.vga());
    final_rgb = final_picture.rgb();
  }
  std::optional<TextScreen> text;
  if (bios.InTextMode()) {
    text.emplace();
    for (size_t row = 0; row < TextScreen::kRows; ++row) {
      for (size_t column = 0; column < TextScreen::kColumns; ++column) {
        const size_t at = row * TextScreen::kColumns + column;
        text->characters[at] = bios.TextCharacter(static_cast<int>(row), static_cast<int>(column));
        text->attributes[at] = bios.TextAttribute(static_cast<int>(row), static_cast<int>(column));
      }
    }
  }
  // The exit code is cut to its low 8 bits, so -1 is recorded as 255.
  digest_.End(static_cast<uint8_t>(end.exit_code), machine_.vga().retrace_count(), final_rgb, text);
}

std::string DigestFront::Text() const {
  std::string text;
  for (const std::string& line : digest_.Lines()) text += line + "\n";
  return text;
}

}  // namespace host
