// DMA channel 1: registers through the flip-flop, the 20-bit address, the
// auto-initialising reload and the terminal count without it.
#include <gtest/gtest.h>

#include <vector>

#include "test_machine.h"

namespace platform_test {
namespace {

void Program(platform::Machine& m, uint8_t mode, uint8_t page, uint16_t address, uint16_t count) {
  m.Out8(0x0A, 0x05);
  m.Out8(0x0C, 0x00);
  m.Out8(0x0B, mode);
  m.Out8(0x02, static_cast<uint8_t>(address));
  m.Out8(0x02, static_cast<uint8_t>(address >> 8));
  m.Out8(0x83, page);
  m.Out8(0x03, static_cast<uint8_t>(count));
  m.Out8(0x03, static_cast<uint8_t>(count >> 8));
  m.Out8(0x0A, 0x01);
}

std::vector<uint8_t> Pull(platform::Machine& m, size_t n) {
  std::vector<uint8_t> out(n);
  out.resize(m.dma().Pull(out));
  return out;
}

TEST(Dma, AutoInitialiseReloadsAddressAndCount) {
  TestMachine m;
  for (uint8_t i = 0; i < 4; ++i) m->memory().Write8(0x2FFFE + i, 10 + i);
  Program(*m, 0x59, 0x02, 0xFFFE, 2);  // three bytes from 2FFFEh
  EXPECT_EQ(m->dma().base_count(), 2);
  // The address wraps inside its 64 KiB page: the third byte is 20000h's.
  m->memory().Write8(0x20000, 99);
  EXPECT_EQ(Pull(*m, 7), (std::vector<uint8_t>{10, 11, 99, 10, 11, 99, 10}));
}

TEST(Dma, SingleTransferStopsAtTerminalCountAndMasksItself) {
  TestMachine m;
  for (uint8_t i = 0; i < 4; ++i) m->memory().Write8(0x30000 + i, 1 + i);
  Program(*m, 0x49, 0x03, 0x0000, 1);
  EXPECT_EQ(Pull(*m, 5), (std::vector<uint8_t>{1, 2}));
  EXPECT_TRUE(m->dma().masked());
  EXPECT_TRUE(Pull(*m, 1).empty());
}

TEST(Dma, MaskedChannelDeliversNothingAndOtherChannelsLeaveItAlone) {
  TestMachine m;
  Program(*m, 0x59, 0, 0x1000, 10);
  m->Out8(0x0A, 0x05);
  EXPECT_TRUE(Pull(*m, 3).empty());
  m->Out8(0x0A, 0x02);  // unmask channel 2
  m->Out8(0x0B, 0x4A);  // mode for channel 2
  EXPECT_TRUE(m->dma().masked());
  EXPECT_EQ(m->dma().mode(), 0x59);
}

TEST(Dma, RegistersReadBackThroughTheFlipFlop) {
  TestMachine m;
  Program(*m, 0x59, 0, 0x1234, 0x03D7);
  m->Out8(0x0C, 0);
  EXPECT_EQ(m->In8(0x03), 0xD7);
  EXPECT_EQ(m->In8(0x03), 0x03);
  EXPECT_EQ(m->In8(0x02), 0x34);
  EXPECT_EQ(m->In8(0x02), 0x12);
}

}  // namespace
}  // namespace platform_test
