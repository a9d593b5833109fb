// Fuzzes the configuration loader: the input becomes "TOVAK.CFG" and
// "TOVAK.TOP" in memory (its first byte says which files exist
// and how long the first one is), and the loaded record and score table
// must hold exactly the files' first bytes, zero after them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "runtime/config.h"

namespace {

#define CHECK(condition)                                                                       \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "fuzz_config: check failed: %s (line %d)\n", #condition, __LINE__); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

// The first `size` bytes of `file`, zero where the file is shorter.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& file, size_t size) {
  std::vector<uint8_t> out(size, 0);
  std::copy_n(file.begin(), std::min(size, file.size()), out.begin());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = std::make_shared<platform::MemoryFileSystem>();

  // Byte 0: bit 7 no configuration file, bit 6 no score file, bit 5 the
  // names in lower case, bits 0-4 twice the configuration file's length
  // (0 to 62); the bytes after it are the two files' contents.
  const uint8_t layout = size > 0 ? data[0] : 0xC0;
  const bool has_cfg = (layout & 0x80) == 0;
  const bool has_top = (layout & 0x40) == 0;
  const bool lower_case = (layout & 0x20) != 0;
  const size_t rest = size > 0 ? size - 1 : 0;
  const size_t cfg_length = std::min<size_t>((layout & 0x1F) * 2u, rest);
  const std::vector<uint8_t> cfg(data + (size > 0 ? 1 : 0), data + (size > 0 ? 1 : 0) + cfg_length);
  const std::vector<uint8_t> top(data + (size > 0 ? 1 : 0) + cfg_length, data + size);
  const std::string cfg_name = lower_case ? "tovak.cfg" : runtime::kConfigFileName;
  const std::string top_name = lower_case ? "tovak.top" : runtime::kScoreFileName;
  if (has_cfg) files->Put(cfg_name, cfg);
  if (has_top) files->Put(top_name, top);

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  platform::Machine machine(settings);
  runtime::Config config;
  runtime::ScoreTable scores;
  runtime::LoadConfig(machine.dos(), config, scores);

  const std::vector<uint8_t> record(config.record.begin(), config.record.end());
  const std::vector<uint8_t> table(scores.bytes.begin(), scores.bytes.end());
  CHECK(record == Expected(has_cfg ? cfg : std::vector<uint8_t>{}, runtime::Config::kSize));
  CHECK(table ==
        Expected(has_cfg && has_top ? top : std::vector<uint8_t>{}, runtime::ScoreTable::kSize));
  CHECK(config.SoundDevice() == record[0]);
  CHECK(config.SbPort() == (record[6] | record[7] << 8));
  CHECK(config.VideoCard() == record[9]);
  for (size_t i = 0; i < runtime::Config::kControlKeyCount; ++i) {
    CHECK(config.ControlKey(i) == record[42 + i]);
  }
  CHECK(config.SlowDacWrites() == record[49]);
  CHECK(machine.dos().OpenFileCount() == 0);
  // The files are only read.
  if (has_cfg) CHECK(files->Get(cfg_name) == cfg);
  if (has_top) CHECK(files->Get(top_name) == top);
  CHECK(files->FileCount() == size_t{has_cfg} + size_t{has_top});
  return 0;
}
