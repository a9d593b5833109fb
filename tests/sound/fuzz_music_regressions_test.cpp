// Replays the inputs kept in fuzz/regressions/fuzz_music through the
// fuzzer's own harness, compiled in here, and checks that each gives what
// fuzz/regressions/fuzz_music.expected records for it: the loader's refusal,
// or where the song stands after the fuzzer's 500 ticks.
#define LLVMFuzzerTestOneInput FuzzMusicOneInput
#include "../../fuzz/fuzz_music.cpp"
#undef LLVMFuzzerTestOneInput

#include "support/fuzz_replay.h"

namespace {

std::string Outcome(const std::vector<uint8_t>& input) {
  EXPECT_EQ(FuzzMusicOneInput(input.data(), input.size()), 0);
  sound::OfflineRenderer renderer(2);
  renderer.set_record_events(false);
  std::string error;
  if (!renderer.Load(input, &error)) return "refused: " + error;
  std::vector<uint8_t> block(renderer.block_length());
  for (uint32_t b = 0; b < kBlocks; ++b) renderer.RenderBlock(block);
  const sound::SongState& song = renderer.sequencer().Song;
  return "plays; after " + std::to_string(kBlocks) + " blocks at order " +
         std::to_string(song.OrderPosition) + ", row offset " + std::to_string(song.RowOffset);
}

TEST(FuzzRegressions, Music) { test_support::ReplayWithExpectations("fuzz_music", Outcome); }

}  // namespace
