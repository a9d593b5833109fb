// The digest of a run: its hash, its sound in pieces however the card's
// blocks fell, the text screen's rows, and the order of its lines.
#include "host/core/run_digest.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The span points into the caller's text and owns nothing, so the text must outlive it. The
// literals used below last for the whole program.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(RunDigest, TheHashIs64BitFnv1a) {
  // The published test vectors of FNV-1a 64.
  EXPECT_EQ(host::Hex64(host::Fnv1a64(Bytes(""))), "cbf29ce484222325");
  EXPECT_EQ(host::Hex64(host::Fnv1a64(Bytes("a"))), "af63dc4c8601ec8c");
  EXPECT_EQ(host::Hex64(host::Fnv1a64(Bytes("foobar"))), "85944171f73967e8");
}

// Four ways to cut the same 40000 bytes must give the same lines. The digest hashes pieces of
// 16384 bytes, so 40000 gives pieces at 0, 16384 and 32768, the last with 7232 bytes. With the
// exit, retraces and audio lines that makes six.
TEST(RunDigest, TheSoundIsHashedInPiecesHoweverItsBlocksFell) {
  std::vector<uint8_t> sound(40000);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(128 + i * 7 % 61);
  // The splits put block ends on a piece's edge, just beside it and far from it: 1 + 16383 ends
  // exactly at 16384, while the block of 39672 covers parts of all three pieces.
  const std::vector<std::vector<size_t>> splits = {
      {40000}, {1, 16383, 2, 23614}, {16384, 16384, 7232}, {328, 39672}};
  std::vector<std::string> first;
  for (const auto& split : splits) {
    host::RunDigest digest;
    size_t at = 0;
    // The first byte at 5.9 ms: the digest keeps whole milliseconds.
    for (size_t size : split) {
      // 5.9 ms is cut to 5, where rounding would give 6.
      digest.AddAudio(5'900'000 + at, 8196, std::span(sound).subspan(at, size));
      at += size;
    }
    digest.End(0, 10, std::nullopt, std::nullopt);
    const auto lines = digest.Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "audio 8196 40000 5");
    EXPECT_EQ(lines[3].substr(0, 14), "audio-bytes 0 ");
    EXPECT_EQ(lines[4].substr(0, 18), "audio-bytes 16384 ");
    EXPECT_EQ(lines[5].substr(0, 18), "audio-bytes 32768 ");
    EXPECT_EQ(lines[5].substr(18), host::Hex64(host::Fnv1a64(std::span(sound).subspan(32768))));
    if (first.empty()) first = lines;
    EXPECT_EQ(lines, first) << split.size() << " blocks";
  }
}

TEST(RunDigest, TextRowsAreNumberedTrimmedAndPrintable) {
  host::TextScreen screen;
  screen.characters.fill(' ');
  const std::string_view row1 = "Aborted: (255) \\ end";
  // A row has 80 cells, so index 2 is the third cell of row 1 and index 160 is the first of row 3.
  // Blanks before the text are kept and those after it dropped. Row 2 is blank and gets no line. A
  // backslash is doubled so that it can't be mistaken for the start of an escape such as \xDA.
  std::copy(row1.begin(), row1.end(), screen.characters.begin() + 2);
  // Row 3: a box corner and an empty cell (shown as a blank) before a star.
  screen.characters[160] = 0xDA;
  screen.characters[161] = 0;
  screen.characters[162] = '*';
  screen.attributes.fill(0x07);
  host::RunDigest digest;
  digest.End(255, 402, std::nullopt, screen);
  const auto lines = digest.Lines();
  const std::vector<std::string> expected = {
      "exit 255",       "retraces 402",
      "audio none",     "text 1   Aborted: (255) \\\\ end",
      "text 3 \\xDA *", "text-attributes " + host::Hex64(host::Fnv1a64(screen.attributes)),
  };
  EXPECT_EQ(lines, expected);
}

TEST(RunDigest, LinesComeInOrderFramesFinalSoundText) {
  const std::vector<uint8_t> red(320 * 200 * 3, 0xAA), black(320 * 200 * 3, 0);
  host::RunDigest digest;
  // The sound is added between the two frames, yet its lines come after the final picture: the
  // order is by kind, not by the order of the calls.
  digest.AddFrame(2, black);
  digest.AddAudio(15'000'000, 16393, std::vector<uint8_t>(3, 0x80));
  digest.AddFrame(203, red);
  digest.End(0, 4466, std::span<const uint8_t>(red), std::nullopt);
  const std::string red_hash = host::Hex64(host::Fnv1a64(red));
  const std::vector<std::string> expected = {
      "exit 0",
      "retraces 4466",
      "frame 2 " + host::Hex64(host::Fnv1a64(black)),
      "frame 203 " + red_hash,
      "final " + red_hash,
      "audio 16393 3 15",
      "audio-bytes 0 " + host::Hex64(host::Fnv1a64(std::vector<uint8_t>(3, 0x80))),
  };
  EXPECT_EQ(digest.Lines(), expected);
}

}  // namespace
