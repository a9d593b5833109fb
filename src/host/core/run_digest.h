// The digest of a run: what a person saw and heard, as lines of text that
// two runs of the same intro give alike, byte for byte. Frames are hashed
// over the RGB a person sees, so that a file format or a canvas between
// the program and the eye changes nothing; the native player's tests build
// it from the capture folder, the page from the run itself.
//
//   exit 0                       the exit code
//   retraces 4466                retrace starts passed in the run
//   frame 2 0123456789abcdef     each distinct frame: its retrace, its hash
//   final 0123456789abcdef       the picture at the end of a run in mode 13h
//   audio 16393 57344 120        rate, bytes and the first byte's ms, or "audio none"
//   audio-bytes 0 0123...        the hash of each 16384 bytes of sound, by offset
//   text 2 Aborted: (255) ...    each non-blank text row at the end, numbered from 1
//   text-attributes 0123...      the hash of the 2000 attribute bytes of that screen
//
// The hash is 64-bit FNV-1a: small and well known, and the page computes
// it with this same code, so that there is one definition of a digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/front.h"
#include "platform/clock.h"

namespace platform {
class Machine;
}

namespace host {

inline constexpr char kDigestHashName[] = "64-bit FNV-1a";

// 64-bit FNV-1a, continued from `hash` (the offset basis to start).
inline constexpr uint64_t kFnv1aOffsetBasis = 0xcbf29ce484222325ull;
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t hash = kFnv1aOffsetBasis);
// Sixteen lower-case hex digits.
std::string Hex64(uint64_t value);

// The text screen at the end: 25 rows of 80 cells.
struct TextScreen {
  static constexpr size_t kColumns = 80, kRows = 25;
  std::array<uint8_t, kColumns * kRows> characters{};
  std::array<uint8_t, kColumns * kRows> attributes{};
};

class RunDigest {
 public:
  // The sound is hashed in pieces, so that a difference says where it starts.
  static constexpr size_t kAudioPiece = 16384;

  // A distinct frame (320 x 200 x 3 RGB), at the retrace that showed it.
  void AddFrame(uint64_t retrace, std::span<const uint8_t> rgb);
  // Bytes the card played, in order; the first call gives the rate and the
  // start.
  void AddAudio(platform::VirtualTime first_byte_time, uint32_t rate_hz,
                std::span<const uint8_t> bytes);
  // How the run ended: its exit code and the retrace starts passed, with
  // the picture (mode 13h) or the text screen it ended on, if either.
  void End(int exit_code, uint64_t retraces, std::optional<std::span<const uint8_t>> final_rgb,
           const std::optional<TextScreen>& text);

  std::vector<std::string> Lines() const;

 private:
  std::string exit_ = "exit (the run has not ended)";
  std::string retraces_ = "retraces (the run has not ended)";
  std::vector<std::string> frames_;
  std::vector<std::string> final_;  // none, or the final picture's line
  std::vector<std::string> text_;   // the text screen's lines
  uint32_t audio_rate_ = 0;
  uint64_t audio_start_ms_ = 0;
  uint64_t audio_bytes_ = 0;
  std::vector<uint64_t> audio_pieces_;  // the last one may be unfinished
};

// A front that makes the digest of the run it watches (the page's test
// mode shows it).
class DigestFront : public Front {
 public:
  explicit DigestFront(const platform::Machine& machine) : machine_(machine) {}

  void OnFrame(const FrameSampler& screen, bool changed, uint64_t retrace,
               platform::VirtualTime when) override;
  void OnAudio(platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) override;
  void OnRunEnd(RunEnd& end) override;

  const RunDigest& digest() const { return digest_; }
  // The lines, each ending in a line feed.
  std::string Text() const;

 private:
  const platform::Machine& machine_;
  RunDigest digest_;
  size_t frames_ = 0;
};

}  // namespace host
