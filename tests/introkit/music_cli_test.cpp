// The "music" commands run as the real introkit: conversions both ways,
// refusals, info lines, render lengths, and inputs of any bytes.
#include <gtest/gtest.h>

#include <random>

#include "introkit/kit_test.h"
#include "introkit/music_fixture.h"
#include "music/music_mod.h"
#include "music/music_pack.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test::Note;
using test::SmallModule;
using test_support::TempFolder;

// The top byte is widened to uint32_t before the shift, since as an int a value of 80h or more
// would be moved into the sign bit. at + 3 must lie inside the bytes.
uint32_t Little32(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

// Tests build it anew for the input and for the expected result, so it has to give the same module
// on every call.
ClassicModule PlayingModule() {
  ClassicModule module = SmallModule(2, 40, 64);
  CellAt(module.patterns[0], 0, 0) = Note(0, 1);
  CellAt(module.patterns[1], 5, 2) = {0, 0, 0x4, 0x33};  // vibrato: ignored
  return module;
}

TEST(MusicCli, HelpForEveryCommand) {
  TempFolder folder;
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {{"music"}, "Music modules"},
      {{"music", "from-mod"}, "15 or 31 samples"},
      {{"music", "to-mod"}, "for any tracker"},
      {{"music", "info"}, "playing time"},
      {{"music", "render"}, "N x 50 blocks"},
  };
  for (auto [arguments, description] : commands) {
    arguments.push_back("--help");
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find(description), std::string::npos) << run.out;
  }
}

TEST(MusicCli, FromModThenToMod) {
  TempFolder folder;
  folder.Write("song.mod", WriteClassicModule(PlayingModule()));
  auto run = Kit(folder, {"music", "from-mod", "song.mod", "SONG.4MD"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Every sample is 40 and becomes 48 in 4 bits, so the error is 8 and 20 * log10(40 / 8) = 14.0
  // dB. Packing 64 samples at 4 bits takes 32 bytes, which is why this file is 32 bytes shorter
  // than the 3196 of back.mod.
  EXPECT_EQ(run.out,
            "song.mod: 31-sample module, song length 2, 2 patterns played\n"
            "song.mod: vibrato (effect 4) is ignored (1 cells)\n"
            "song.mod: sample 1 \"square\": 64 bytes quantised to 4 bits, noise 14.0 dB below "
            "the signal\n"
            "SONG.4MD: 3164 bytes\n");
  EXPECT_EQ(folder.Read("SONG.4MD"), *PackModule(PlayingModule()).member);

  run = Kit(folder, {"music", "to-mod", "SONG.4MD", "back.mod"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "back.mod: 3196 bytes, 31-sample module with 2 patterns\n");
  const ModReadResult back = ReadClassicModule(folder.Read("back.mod"));
  ASSERT_TRUE(back.module) << back.error;
  // The vibrato cell has to survive as well: the player ignores it, but packing does not remove
  // it.
  EXPECT_EQ(back.module->patterns, PlayingModule().patterns);
  EXPECT_EQ(back.module->samples[0].data, std::vector<int8_t>(64, 48));  // 40 to 4 bits
}

TEST(MusicCli, FromModRefusesAndWritesNothing) {
  TempFolder folder;
  Bytes eight = WriteClassicModule(SmallModule(1));
  // Only the signature at offset 1080 is changed, so the refusal can come from nothing else.
  std::copy_n("8CHN", 4, eight.begin() + 1080);
  folder.Write("eight.mod", eight);
  folder.Write("many.mod", WriteClassicModule(SmallModule(64)));
  const std::pair<const char*, const char*> cases[] = {
      {"eight.mod", "eight.mod: a module for 8 channels (signature \"8CHN\"); the player plays 4"},
      {"many.mod",
       "many.mod: refused: the song plays 64 patterns (numbers 0..63); the player holds at "
       "most 63"},
      {"missing.mod", "missing.mod: cannot open"},
  };
  for (auto [file, message] : cases) {
    SCOPED_TRACE(file);
    const auto run = Kit(folder, {"music", "from-mod", file, "OUT.4MD"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
    EXPECT_FALSE(folder.Exists("OUT.4MD"));
  }
}

TEST(MusicCli, InfoLines) {
  TempFolder folder;
  folder.Write("SONG.4MD", *PackModule(PlayingModule()).member);
  const auto run = Kit(folder, {"music", "info", "SONG.4MD"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Two patterns of 64 rows at 6 ticks a row make 768 ticks. A tick is one block, 328 bytes at
  // 16393 Hz or 164 at 8196 Hz, slightly over 1/50 s, so the time is 768 * 328 / 16393 = 15.37 s
  // and not 15.36.
  EXPECT_EQ(run.out,
            "SONG.4MD: title: \"small\"\n"
            "SONG.4MD: song length: 2, order list: 0 1\n"
            "SONG.4MD: patterns: 2\n"
            "SONG.4MD: sample 1 \"square\": 64 bytes, volume 64, loop from 0, 64 bytes\n"
            "SONG.4MD: effects used: 4 (vibrato, ignored) 1 cells\n"
            "SONG.4MD: memory: 2544 bytes of the player's heap (record, patterns, samples)\n"
            "SONG.4MD: playing time: 768 ticks in 128 rows, 15.37 s at device 2, 15.37 s at "
            "device 3; then again from order 0, row 0\n");

  // Offset 950 follows the 20-byte title and 31 sample headers of 30 bytes: 20 + 930. The order
  // list starts two bytes later, at 952, which the render test changes.
  Bytes broken = *PackModule(PlayingModule()).member;
  broken[950] = 0;  // song length 0
  folder.Write("BROKEN.4MD", broken);
  const auto refused = Kit(folder, {"music", "info", "BROKEN.4MD"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("BROKEN.4MD: the player refuses this member: song length 0"),
            std::string::npos)
      << refused.err;
}

TEST(MusicCli, RenderRefusesWhatThePlayerRefuses) {
  TempFolder folder;
  Bytes song_length_zero = *PackModule(PlayingModule()).member;
  song_length_zero[950] = 0;
  Bytes pattern_255 = *PackModule(PlayingModule()).member;
  pattern_255[952] = 255;  // 1 + 255 patterns, which 8 bits would count as 0
  folder.Write("ZERO.4MD", song_length_zero);
  folder.Write("HIGH.4MD", pattern_255);
  const std::pair<const char*, const char*> cases[] = {
      {"ZERO.4MD", "ZERO.4MD: the player refuses this member: song length 0"},
      {"HIGH.4MD", "HIGH.4MD: the player refuses this member: the song plays 256 patterns"},
  };
  for (auto [file, message] : cases) {
    const auto run = Kit(folder, {"music", "render", file, "out.wav"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
    EXPECT_FALSE(folder.Exists("out.wav"));
  }
}

TEST(MusicCli, RenderLengths) {
  TempFolder folder;
  folder.Write("SONG.4MD", *PackModule(PlayingModule()).member);
  // bytes counts the sound data alone, one byte a sample; the file adds a 44-byte header.
  struct Case {
    std::vector<std::string> options;
    uint32_t rate;
    uint32_t bytes;
  };
  // The length is blocks times block size, with 50 blocks for each second asked for: 0.5 s gives
  // 25 * 164 = 4100 bytes. Cases without --device expect device 2's rate.
  const Case cases[] = {
      {{}, 16393, 768 * 328},  // one pass of the song: 768 blocks
      {{"--seconds", "1"}, 16393, 50 * 328},
      {{"--device", "3", "--seconds", "2"}, 8196, 100 * 164},
      {{"--device", "3", "--seconds", "0.5"}, 8196, 25 * 164},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> arguments = {"music", "render", "SONG.4MD", "out.wav"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto run = Kit(folder, arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Bytes wav = folder.Read("out.wav");
    // The size must be right before the fixed offsets below are read, so this one is an ASSERT.
    ASSERT_EQ(wav.size(), 44u + c.bytes);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Little32(wav, 24), c.rate);
    EXPECT_EQ(Little32(wav, 40), c.bytes);
    EXPECT_EQ(wav[34], 8);  // bits a sample
    // The square sample plays from the first block on: 80h plus or minus.
    EXPECT_NE(wav[44], 0x80);
  }
}

TEST(MusicCli, BadUsage) {
  TempFolder folder;
  // None of these input files exists. A missing file gives exit code 1, so the 2 expected here
  // also shows that arguments are judged before a file is opened. nan needs care in a range check:
  // it is neither less nor greater than a limit, so a test for too small or too large lets it
  // pass.
  const std::vector<std::vector<std::string>> cases = {
      {"music"},
      {"music", "from-mod", "in.mod"},
      {"music", "render", "IN.4MD", "out.wav", "--device", "4"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "0"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "3601"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "long"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "nan"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "inf"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "-inf"},
      {"music", "render", "IN.4MD", "out.wav", "--seconds", "-1"},
      {"music", "info", "A.4MD", "B.4MD"},
  };
  for (const auto& arguments : cases) {
    const auto run = Kit(folder, arguments);
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(arguments);
  }
  EXPECT_FALSE(folder.Exists("out.wav"));
}

// Inputs of any bytes and lengths: each command ends with 0 or 1, and a
// refused conversion leaves no output.
TEST(MusicCli, InputsOfAnyBytes) {
  TempFolder folder;
  // The fixed seed makes each run see the same bytes, so a failure can be repeated.
  std::mt19937 rng(9);
  // The sizes sit around two header lengths: 600 for a 15-sample module (20 + 15 * 30 + 2 + 128)
  // and 1084 for a 31-sample one. 1084 + 1024 leaves room for exactly one pattern.
  const size_t sizes[] = {0, 1, 599, 600, 1083, 1084, 1084 + 1024, 5000};
  for (size_t size : sizes) {
    Bytes bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    // The signature gets the larger inputs past the first look, so that random song lengths,
    // orders and sample sizes are read as if they were real.
    if (size >= 1084) std::copy_n("M.K.", 4, bytes.begin() + 1080);
    folder.Write("any", bytes);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"music", "from-mod", "any", "out"},
          {"music", "to-mod", "any", "out"},
          {"music", "info", "any"},
          {"music", "render", "any", "out", "--seconds", "1"}}) {
      SCOPED_TRACE(testing::PrintToString(command) + " on " + std::to_string(size) + " bytes");
      const auto run = Kit(folder, command);
      EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1) << run.exit_code << run.err;
      if (run.exit_code == 1) {
        EXPECT_FALSE(run.err.empty());
        if (command[1] != "info") {
          EXPECT_FALSE(folder.Exists("out"));
        }
      }
      // A file left by a command that succeeded would otherwise be blamed on the next one that is
      // refused. remove does nothing, without an error, if there is no file.
      std::filesystem::remove(folder / "out");
    }
  }
}

}  // namespace
}  // namespace introkit
