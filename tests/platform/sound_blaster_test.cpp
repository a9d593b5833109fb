// The Sound Blaster DSP: the reset answer, the write port, the time
// constant, a single-cycle block pulled by DMA with its interrupt at the
// block's end, the acknowledgement, a halt, and where the card can sit.
#include <gtest/gtest.h>

#include <vector>

#include "test_machine.h"

namespace platform_test {
namespace {

constexpr uint16_t kBase = 0x220;

struct CardMachine : TestMachine {
  CardMachine() {
    EXPECT_TRUE(machine->sound_blaster().Place(kBase, 5));
    machine->sound_blaster().SetAudioSink(
        [this](platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> b) {
          starts.push_back(when);
          rates.push_back(rate);
          bytes.insert(bytes.end(), b.begin(), b.end());
        });
    machine->vectors().Set(8 + 5, [this] {
      ++interrupts;
      interrupt_times.push_back(machine->now());
      machine->Out8(0x20, 0x20);
    });
    machine->Out8(0x21, 0xDF & machine->In8(0x21));  // unmask line 5
  }
  platform::SoundBlaster& card() { return machine->sound_blaster(); }
  void Write(std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) machine->Out8(kBase + 0xC, v);
  }
  // Three blocks' worth of 0, 1, 2, ... at 10000h, auto-initialised.
  void ProgramDma(uint16_t length) {
    for (uint32_t i = 0; i < length; ++i) machine->memory().Write8(0x10000 + i, uint8_t(i));
    machine->Out8(0x0A, 0x05);
    machine->Out8(0x0C, 0);
    machine->Out8(0x0B, 0x59);
    machine->Out8(0x02, 0);
    machine->Out8(0x02, 0);
    machine->Out8(0x83, 1);
    machine->Out8(0x03, static_cast<uint8_t>(length - 1));
    machine->Out8(0x03, static_cast<uint8_t>((length - 1) >> 8));
    machine->Out8(0x0A, 0x01);
  }

  std::vector<platform::VirtualTime> starts, interrupt_times;
  std::vector<uint32_t> rates;
  std::vector<uint8_t> bytes;
  int interrupts = 0;
};

TEST(SoundBlaster, ResetAnswersAAhWithTheDataBit) {
  CardMachine m;
  EXPECT_EQ(m->In8(kBase + 0xE) & 0x80, 0);  // nothing to read before a reset
  m->Out8(kBase + 6, 1);
  m->Out8(kBase + 6, 0);
  EXPECT_EQ(m->In8(kBase + 0xE) & 0x80, 0x80);
  EXPECT_EQ(m->In8(kBase + 0xA), 0xAA);
  EXPECT_EQ(m->In8(kBase + 0xE) & 0x80, 0);
  EXPECT_EQ(m->In8(kBase + 0xC) & 0x80, 0);  // ready for a command
}

// Polling the busy bit after a write jumps the clock to the moment the DSP
// takes the next byte.
TEST(SoundBlaster, WritePortIsBusyBrieflyAfterEachByte) {
  CardMachine m;
  EXPECT_EQ(m->In8(kBase + 0xC) & 0x80, 0);
  m.Write({0xD1});
  const platform::VirtualTime written = m->now();
  EXPECT_EQ(m->In8(kBase + 0xC) & 0x80, 0x80);
  EXPECT_EQ(m->now(), written + platform::SoundBlaster::kWriteBusy);
  EXPECT_EQ(m->In8(kBase + 0xC) & 0x80, 0);
}

TEST(SoundBlaster, BlockPlaysAtTheTimeConstantsRateThenInterrupts) {
  CardMachine m;
  m.ProgramDma(984);
  m.Write({0xD1, 0x40, 0xC3});
  EXPECT_EQ(m.card().rate_hz(), 16393u);
  const platform::VirtualTime start = m->now();
  m.Write({0x14, 0x47, 0x01});  // 328 bytes
  EXPECT_TRUE(m.card().playing());
  m->AdvanceTo(start + 328 * 61'000 - 1);
  EXPECT_EQ(m.interrupts, 0);
  m->AdvanceTo(start + 328 * 61'000);
  EXPECT_EQ(m.interrupts, 1);
  EXPECT_FALSE(m.card().playing());
  ASSERT_EQ(m.bytes.size(), 328u);
  EXPECT_EQ(m.bytes[0], 0);
  EXPECT_EQ(m.bytes[327], 327 % 256);
  EXPECT_EQ(m.starts[0], start);
  EXPECT_EQ(m.rates[0], 16393u);
  // The next block goes on where DMA stands.
  m->In8(kBase + 0xE);
  m.Write({0x14, 0x47, 0x01});
  m->AdvanceTo(m->now() + 328 * 61'000);
  ASSERT_EQ(m.bytes.size(), 656u);
  EXPECT_EQ(m.bytes[328], 328 % 256);
  EXPECT_EQ(m.interrupts, 2);
}

TEST(SoundBlaster, AnUnacknowledgedInterruptGivesNoNewOne) {
  CardMachine m;
  m.ProgramDma(30);
  m.Write({0xD1, 0x40, 0x86});
  m.Write({0x14, 9, 0});
  m->AdvanceTo(m->now() + 1'000'000'000);
  m.Write({0x14, 9, 0});
  m->AdvanceTo(m->now() + 1'000'000'000);
  EXPECT_EQ(m.interrupts, 1);
  EXPECT_EQ(m.bytes.size(), 20u);
}

TEST(SoundBlaster, HaltHandsOverOnlyWhatPlayed) {
  CardMachine m;
  m.ProgramDma(984);
  m.Write({0xD1, 0x40, 0xC3});
  const platform::VirtualTime start = m->now();
  m.Write({0x14, 0x47, 0x01});
  m->AdvanceTo(start + 100 * 61'000);
  m.card().FlushPlayed();
  EXPECT_EQ(m.bytes.size(), 100u);
  m->AdvanceTo(start + 150 * 61'000 + 5);
  m.Write({0xD0});
  EXPECT_EQ(m.bytes.size(), 150u);
  EXPECT_EQ(m.starts[1], start + 100 * 61'000);
  m->AdvanceTo(start + 1'000'000'000);
  EXPECT_EQ(m.interrupts, 0);
  EXPECT_EQ(m.bytes.size(), 150u);
}

TEST(SoundBlaster, SpeakerOffPlaysSilence) {
  CardMachine m;
  m.ProgramDma(30);
  m.Write({0x40, 0x86, 0x14, 9, 0});
  m->AdvanceTo(m->now() + 1'000'000'000);
  EXPECT_EQ(m.bytes, std::vector<uint8_t>(10, 0x80));
}

TEST(SoundBlaster, PlacesItCannotTake) {
  TestMachine m;
  auto& card = m->sound_blaster();
  EXPECT_FALSE(card.present());
  EXPECT_EQ(m->In8(0x22C), 0xFF);  // an empty port: busy for ever
  EXPECT_FALSE(card.Place(0x220, 9));
  EXPECT_FALSE(card.Place(0x000, 5));  // 0Ah and 0Ch belong to the DMA controller
  EXPECT_FALSE(card.present());
  EXPECT_TRUE(card.Place(0x240, 7));
  EXPECT_TRUE(card.Place(0x220, 5));  // moved: the old ports are free again
  EXPECT_EQ(m->In8(0x24C), 0xFF);
  EXPECT_EQ(m->In8(0x22C) & 0x80, 0);
  card.Remove();
  EXPECT_EQ(m->In8(0x22C), 0xFF);
}

}  // namespace
}  // namespace platform_test
