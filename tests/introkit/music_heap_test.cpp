// Music the player cannot load is refused by every command that looks at
// music, with the player's own reason: a sample of 32,752 words or more
// needs a heap block of 65,536 bytes, more than the player's heap gives
// (it ends with 203). One word less loads.
#include <gtest/gtest.h>

#include <string>

#include "introkit/kit_test.h"
#include "introkit/music_fixture.h"
#include "music/music_mod.h"
#include "music/music_pack.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test_support::TempFolder;

// Builds the same oversized sample in two forms, a classic module and a packed member, and runs
// the command line over them in a temporary folder. Each refusal is checked by exit code 1 and by
// the shared reason, which every command wraps in wording of its own. BankWithMusic must run
// before the bank and script checks, since it makes the project and repacks its bank around the
// member under test. The second test repeats all but the render command with one word less.
constexpr char kHeapReason[] =
    "the player ends with exit code 203: Heap overflow: no free block of 65536 bytes.";

// SmallModule counts bytes, hence the doubling: 32752 words are 65504 bytes, 4094 full paragraphs
// of 16, while 32751 words are 65502 bytes and stay within the 4094th.
ClassicModule ModuleWithSample(size_t words) { return test::SmallModule(1, 48, words * 2); }

// A starter project whose built bank holds `member` as its music, packed
// beside the build's TOVAK.CFG (Sound Blaster configured).
void BankWithMusic(const TempFolder& folder, const Bytes& member) {
  ASSERT_EQ(Kit(folder, {"new", "d"}).exit_code, 0);
  ASSERT_EQ(Kit(folder, {"build", "d"}).exit_code, 0);
  // Has to follow the build, which makes the members folder, and precede the repacking below,
  // which reads the file into the bank.
  folder.Write("d/build/members/VEL3.4MD", member);
  std::vector<std::string> arguments = {"bank", "pack", "d/build/intro.-0"};
  for (const char* name : {"INTRO.DLG", "FACES.ICO", "TOVAK1.JFT", "STARBASE.PCX", "BRIDGE.PCX",
                           "SCAN.PCX", "DOCKING.ANI", "VEL3.4MD"})
    arguments.push_back(std::string("d/build/members/") + name);
  const auto packed = Kit(folder, arguments);
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
}

TEST(MusicHeap, ASampleTooLargeForThePlayersHeapIsRefusedByEveryCommand) {
  TempFolder folder;
  folder.Write("big.mod", WriteClassicModule(ModuleWithSample(32752)));
  const auto packed = PackModule(ModuleWithSample(32752));
  // Packing itself succeeds, because PackModule takes up to 32767 words; the refusals below
  // therefore come from the commands' own load check.
  ASSERT_TRUE(packed.member);
  folder.Write("BIG.4MD", *packed.member);
  BankWithMusic(folder, *packed.member);

  const auto from_mod = Kit(folder, {"music", "from-mod", "big.mod", "OUT.4MD"});
  EXPECT_EQ(from_mod.exit_code, 1);
  EXPECT_EQ(from_mod.err,
            std::string("big.mod: refused: the player cannot load it: ") + kHeapReason + "\n");
  EXPECT_FALSE(folder.Exists("OUT.4MD"));

  const auto info = Kit(folder, {"music", "info", "BIG.4MD"});
  EXPECT_EQ(info.exit_code, 1);
  EXPECT_EQ(info.err,
            std::string("BIG.4MD: the player refuses this member: ") + kHeapReason + "\n");

  const auto render = Kit(folder, {"music", "render", "BIG.4MD", "out.wav"});
  EXPECT_EQ(render.exit_code, 1);
  EXPECT_NE(render.err.find(kHeapReason), std::string::npos) << render.err;

  const auto bank = Kit(folder, {"bank", "check", "d/build/intro.-0"});
  EXPECT_EQ(bank.exit_code, 1);
  // The text is matched on both sides of the offset, so the test does not depend on the sizes of
  // the members packed before the music.
  EXPECT_NE(bank.err.find("d/build/intro.-0: VEL3.4MD (offset "), std::string::npos) << bank.err;
  EXPECT_NE(bank.err.find(std::string("): the player cannot load this music: ") + kHeapReason),
            std::string::npos)
      << bank.err;

  const auto script = Kit(folder, {"script", "check", "d/build/intro.-0"});
  EXPECT_EQ(script.exit_code, 1);
  // The script check reports on standard output, where the other commands here use the error
  // stream.
  EXPECT_NE(
      script.out.find(std::string("error: the music \"VEL3.4MD\" does not load: ") + kHeapReason),
      std::string::npos)
      << script.out;
}

TEST(MusicHeap, OneWordLessLoadsEverywhere) {
  TempFolder folder;
  folder.Write("edge.mod", WriteClassicModule(ModuleWithSample(32751)));
  const auto packed = PackModule(ModuleWithSample(32751));
  ASSERT_TRUE(packed.member);
  folder.Write("EDGE.4MD", *packed.member);
  BankWithMusic(folder, *packed.member);
  const std::vector<std::vector<std::string>> commands = {
      {"music", "from-mod", "edge.mod", "OUT.4MD"},
      {"music", "info", "EDGE.4MD"},
      {"bank", "check", "d/build/intro.-0"},
  };
  for (const auto& command : commands) {
    const auto run = Kit(folder, command);
    EXPECT_EQ(run.exit_code, 0) << testing::PrintToString(command) << run.err;
  }
  // Only the music complaint is ruled out; the exit code is left unchecked, so other findings
  // about the script would not fail this test.
  const auto script = Kit(folder, {"script", "check", "d/build/intro.-0"});
  EXPECT_EQ(script.out.find("does not load"), std::string::npos) << script.out;
}

}  // namespace
}  // namespace introkit
