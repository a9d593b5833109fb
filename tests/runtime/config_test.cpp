// The configuration record and the score file, read from a real folder.
#include "runtime/config.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "support/machine_fixture.h"

namespace {

using test_support::SystemFixture;
using Bytes = std::vector<uint8_t>;

// Bytes 1, 2, 3, ... of the given length.
Bytes Counting(size_t length, uint8_t first = 1) {
  // The values are bytes and wrap from 255 to 0 if the run is long enough. The runs used here stay
  // below that: 120 bytes from 100 end at 219. No byte in them is zero, so file data can be told
  // from zero filling.
  Bytes bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// The first `length` bytes of `bytes`, padded with zeros to `size`.
Bytes Prefix(const Bytes& bytes, size_t length, size_t size) {
  // The copy is limited by the wanted length, the source and the target, so it neither reads nor
  // writes past an end. Prefix(top120, 30, 100) gives 100 to 129 followed by 70 zeros.
  Bytes out(size, 0);
  std::copy_n(bytes.begin(), std::min({length, bytes.size(), size}), out.begin());
  return out;
}

TEST(Config, RecordAndScoreTableTakeAsMuchOfTheirFilesAsThereIs) {
  // An empty optional means that the file is not created, while an empty Bytes creates a file of
  // length zero. The difference matters for the configuration: without the file the score table
  // stays zero, but with an empty one the score file is still read.
  struct Case {
    const char* what;
    std::optional<Bytes> cfg;
    std::optional<Bytes> top;
    Bytes record;
    Bytes scores;
  };
  const Bytes cfg60 = Counting(60);
  const Bytes top120 = Counting(120, 100);
  const Case cases[] = {
      {"no configuration: all zero, score file not read", std::nullopt, top120, Bytes(53, 0),
       Bytes(100, 0)},
      {"neither file", std::nullopt, std::nullopt, Bytes(53, 0), Bytes(100, 0)},
      {"short configuration, no score file", Counting(10), std::nullopt, Prefix(cfg60, 10, 53),
       Bytes(100, 0)},
      {"empty configuration", Bytes{}, top120, Bytes(53, 0), Prefix(top120, 100, 100)},
      {"long files: the first 53 and 100 bytes", cfg60, top120, Prefix(cfg60, 53, 53),
       Prefix(top120, 100, 100)},
      {"short score file", Counting(53), Counting(30, 100), Prefix(cfg60, 53, 53),
       Prefix(top120, 30, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps the files of one case out of the next.
    SystemFixture f;
    if (c.cfg) f.folder.Write("TOVAK.CFG", *c.cfg);
    if (c.top) f.folder.Write("TOVAK.TOP", *c.top);
    auto& runtime = f.system->runtime;
    runtime.InitConfig();
    EXPECT_EQ(Bytes(runtime.config.record.begin(), runtime.config.record.end()), c.record);
    EXPECT_EQ(Bytes(runtime.scores.bytes.begin(), runtime.scores.bytes.end()), c.scores);
    // Both files must be closed again on every path, including those where a file is missing or
    // shorter than its table.
    EXPECT_EQ(f.machine->dos().OpenFileCount(), 0u);
    if (c.cfg) {
      EXPECT_EQ(f.folder.Read("TOVAK.CFG"), *c.cfg);  // only read, never written
    }
  }
}

TEST(Config, FieldsSitAtTheirOffsets) {
  SystemFixture f;
  // Bytes not set below stay zero, so an accessor that reads from a wrong offset mostly meets a
  // zero or another field's value.
  Bytes record(53, 0);
  record[0] = 2;     // SoundDevice
  record[1] = 1;     // JoystickPresent
  record[2] = 1;     // GreyPalette
  record[3] = 5;     // MusicOff
  // The low byte comes first: 0x20 + (0x02 << 8) = 0x220.
  record[6] = 0x20;  // SbPort, little-endian
  record[7] = 0x02;
  record[8] = 7;                                                                // SbIrq
  record[9] = 1;                                                                // VideoCard
  for (int i = 0; i < 6; ++i) record[42 + i] = static_cast<uint8_t>(0x10 + i);  // ControlKeys
  // Byte 48 lies between the last control key at 42 + 5 = 47 and SlowDacWrites at 49, so a read
  // that is one byte off on either side would return 0xEE.
  record[48] = 0xEE;                    // no field: must not leak into a neighbour
  record[49] = 1;                       // SlowDacWrites
  f.folder.Write("tovak.cfg", record);  // found whatever the case of its name
  auto& runtime = f.system->runtime;
  runtime.InitConfig();
  const runtime::Config& config = runtime.config;
  EXPECT_EQ(config.SoundDevice(), 2);
  EXPECT_EQ(config.JoystickPresent(), 1);
  EXPECT_EQ(config.GreyPalette(), 1);
  // The accessor hands back the stored byte as it is and does not reduce it to 0 or 1.
  EXPECT_EQ(config.MusicOff(), 5);
  EXPECT_EQ(config.SbPort(), 0x220);
  EXPECT_EQ(config.SbIrq(), 7);
  EXPECT_EQ(config.VideoCard(), 1);
  // The six keys have different values, so a swapped or shifted index shows up.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(config.ControlKey(i), 0x10 + i) << i;
  EXPECT_EQ(config.SlowDacWrites(), 1);
}

}  // namespace
