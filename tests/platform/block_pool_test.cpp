#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "platform/zeroed_block.h"

namespace {

platform::MachineSettings Settings(std::shared_ptr<platform::BlockPool> blocks) {
  platform::MachineSettings settings;
  settings.files = std::make_shared<platform::MemoryFileSystem>();
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  settings.blocks = std::move(blocks);
  return settings;
}

std::vector<uint8_t> Everything(platform::Machine& machine) {
  const auto memory = machine.memory().Bytes(0, platform::ConventionalMemory::kSize);
  std::vector<uint8_t> bytes(memory.begin(), memory.end());
  for (uint32_t page = 0; page < 4; ++page) {
    const auto shown = machine.vga().Page(page);
    bytes.insert(bytes.end(), shown.begin(), shown.end());
  }
  return bytes;
}

// A machine on the blocks of one that wrote into its memory and display
// pages, all over or here and there, starts exactly as a machine on fresh
// blocks does.
TEST(BlockPool, AMachineOnKeptBlocksStartsAsAFreshOne) {
  const auto pool = std::make_shared<platform::BlockPool>();
  const uint8_t* first_memory = nullptr;
  {
    platform::Machine used(Settings(pool));
    auto memory = used.memory().Bytes(0, platform::ConventionalMemory::kSize);
    std::fill(memory.begin(), memory.end(), 0x5A);
    for (uint32_t page = 0; page < 4; ++page) {
      auto shown = used.vga().Page(page);
      std::fill(shown.begin(), shown.end(), 0xC3);
    }
    first_memory = memory.data();
  }
  {
    platform::Machine again(Settings(pool));
    EXPECT_EQ(again.memory().Bytes(0, 1).data(), first_memory);  // the kept block, not a new one
    again.memory().Write8(0x12345, 0x77);
    again.memory().Write16(0x3FFFF, 0x8899);  // across two parts
    auto text = again.memory().Bytes(0xB8F00, 0x200);
    std::fill(text.begin(), text.end(), 0x11);
    auto page = again.vga().Page(2);
    page[0xFFFF] = 0x22;
  }
  platform::Machine third(Settings(pool));
  platform::Machine fresh(Settings(nullptr));
  EXPECT_TRUE(Everything(third) == Everything(fresh));
}

}  // namespace
