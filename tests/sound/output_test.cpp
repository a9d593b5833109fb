// The music output over the model PC's card and DMA controller: the rates
// and block sizes, the port values, the mix buffer's place, the block cycle
// of the interrupt, the stop on every exit, and cards that do not answer.
#include <gtest/gtest.h>

#include <vector>

#include "sound_fixture.h"

namespace sound_test {
namespace {

constexpr uint8_t kSbIrq = 5;
constexpr uint8_t kSbVector = 8 + kSbIrq;

struct Played {
  std::vector<uint8_t> bytes;
  std::vector<size_t> chunks;
};

void Listen(SoundFixture& f, Played& played) {
  f.card().SetAudioSink([&played](platform::VirtualTime, uint32_t, std::span<const uint8_t> b) {
    played.bytes.insert(played.bytes.end(), b.begin(), b.end());
    played.chunks.push_back(b.size());
  });
}

TEST(MusicOutput, RatesBlocksAndPortValuesPerDevice) {
  struct Case {
    uint8_t device;
    uint16_t rate, block, buffer;
    uint8_t time_constant;
  };
  for (const Case& c : {Case{2, 16393, 328, 984, 0xC3}, Case{3, 8196, 164, 492, 0x86}}) {
    SCOPED_TRACE(int{c.device});
    SoundFixture f(test_support::SineModule(), c.device);
    ASSERT_EQ(f.StartMusic(), -1);
    EXPECT_EQ(f.output().OutputRate, c.rate);
    EXPECT_EQ(f.output().BlockLength, c.block);
    EXPECT_EQ(f.output().BufferLength, c.buffer);
    EXPECT_EQ(f.card().time_constant(), c.time_constant);
    EXPECT_EQ(f.card().rate_hz(), c.rate);
    EXPECT_TRUE(f.card().playing());
    EXPECT_TRUE(f.card().speaker_on());
    auto& dma = f.machine->dma();
    EXPECT_EQ(dma.base_count(), c.buffer - 1);  // 983 is D7h 03h
    EXPECT_EQ(dma.mode(), 0x59);
    EXPECT_FALSE(dma.masked());
    EXPECT_EQ((uint32_t{dma.page()} << 16) | dma.base_address(), f.output().MixBuffer.Linear());
    EXPECT_EQ(f.output().MasterVolume, 255);
    EXPECT_EQ(f.machine->pic().mask() & (1 << kSbIrq), 0);
  }
}

TEST(MusicOutput, DspPortsFollowTheBasePort) {
  for (uint16_t base : {0x220, 0x240}) {
    SoundFixture f(test_support::SineModule(), 2, base);
    const auto& dsp = f.sound().dsp;
    EXPECT_EQ(dsp.DspResetPort, base + 6);
    EXPECT_EQ(dsp.DspReadPort, base + 0xA);
    EXPECT_EQ(dsp.DspWritePort, base + 0xC);
    EXPECT_EQ(dsp.DspStatusPort, base + 0xE);
    ASSERT_EQ(f.StartMusic(), -1);
    f.RunFor(100'000'000);
    EXPECT_EQ(f.card().blocks_played(), 4u);  // the interrupt acknowledged at base + 0Eh
  }
}

// Blocks put before the start move the probe across the memory; wherever it
// lands, the buffer does not cross a 64 KiB boundary.
TEST(MusicOutput, TheMixBufferNeverCrossesA64KiBBoundary) {
  for (uint32_t spacer = 8; spacer < 0x10000; spacer += 0xFF8) {
    SCOPED_TRACE(spacer);
    SoundFixture f;
    f.system->runtime.heap.GetMem(spacer);
    ASSERT_EQ(f.StartMusic(), -1);
    const uint32_t first = f.output().MixBuffer.Linear();
    const uint32_t last = first + f.output().BufferLength - 1;
    EXPECT_EQ(first >> 16, last >> 16);
  }
}

// The card plays block 0 first, the interrupt starts it on the next block
// and mixes the one after, round the three blocks.
TEST(MusicOutput, TheInterruptCyclesRoundTheThreeBlocks) {
  SoundFixture f;
  Played played;
  Listen(f, played);
  ASSERT_EQ(f.StartMusic(), -1);
  const uint16_t start = f.output().MixBuffer.offset;
  EXPECT_EQ(f.output().MixPosition, start + 2 * 328);
  const platform::VirtualTime block = 328 * 61'000;
  for (uint16_t next : {0, 1, 2, 0}) {
    f.RunFor(block);
    EXPECT_EQ(f.output().MixPosition, start + next * 328);
  }
  EXPECT_EQ(played.chunks, (std::vector<size_t>{328, 328, 328, 328}));
  // Blocks 0 and 1 were silence; block 2 holds the song's first row.
  EXPECT_EQ(std::count(played.bytes.begin(), played.bytes.begin() + 656, 0x80), 656);
  EXPECT_NE(std::count(played.bytes.begin() + 656, played.bytes.begin() + 984, 0x80), 328);
}

TEST(MusicOutput, EveryExitStopsTheCardAndGivesTheLineBack) {
  struct Case {
    const char* name;
    std::function<void(SoundFixture&)> end;
    int code;
  };
  const std::vector<Case> cases = {
      {"end of script", [](SoundFixture& f) { f.system->runtime.ExitProgram(0); }, 0},
      {"viewer's end", [](SoundFixture& f) { f.system->runtime.ExitProgram(10); }, 10},
      {"fatal error", [](SoundFixture& f) { f.system->runtime.FatalError(255, "x"); }, 255},
      {"from inside an interrupt",
       [](SoundFixture& f) {
         f.machine->vectors().Set(8 + 0, [&f] { f.system->runtime.ExitProgram(255); });
         f.RunFor(100'000'000);
       },
       255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFixture f;
    ASSERT_EQ(f.StartMusic(), -1);
    f.RunFor(50'000'000);
    EXPECT_EQ(f.ExitCodeOf([&] { c.end(f); }), c.code);
    EXPECT_FALSE(f.card().playing());
    EXPECT_TRUE(f.machine->dma().masked());
    EXPECT_NE(f.machine->pic().mask() & (1 << kSbIrq), 0);
    EXPECT_EQ(f.output().OutputRate, 0);
    // The vector holds the handler from before: an interrupt now mixes nothing.
    const uint16_t position = f.output().MixPosition;
    f.machine->vectors().Get(kSbVector)();
    EXPECT_EQ(f.output().MixPosition, position);
  }
}

TEST(MusicOutput, TheViewersEarlyEndStopsTheMusicAndFreesTheModule) {
  SoundFixture f;
  const uint32_t free_without_music = f.machine->heap().TotalFree();
  ASSERT_EQ(f.StartMusic(), -1);
  const uint32_t free_with_music = f.machine->heap().TotalFree();
  ASSERT_LT(free_with_music, free_without_music);
  f.system->input.controls.KeySnapshot[0x01] = 1;  // Escape
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->dialogue.TimedWait(1000); }), 10);
  EXPECT_FALSE(f.card().playing());
  EXPECT_EQ(f.output().OutputRate, 0);
  EXPECT_FALSE(f.sound().loader.ModuleLoaded);
  // Everything but the mix buffer comes back: three blocks of 328 bytes and
  // the spare of 100, in whole heap units, which the output never gives back.
  EXPECT_EQ(f.machine->heap().TotalFree(), free_without_music - 1088);
}

TEST(MusicOutput, StopThenShutdownStopsOnce) {
  SoundFixture f;
  ASSERT_EQ(f.StartMusic(), -1);
  f.output().StopMusicOutput();
  f.output().FreeMusic();
  const uint32_t accesses = f.card().port_accesses();
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitProgram(0); }), 0);
  EXPECT_EQ(f.card().port_accesses(), accesses);
  f.output().FreeMusic();  // at most once: a second call frees nothing
  EXPECT_FALSE(f.sound().loader.ModuleLoaded);
}

// A port device that answers the reset but never clears its busy bit.
struct BusyCard : platform::PortDevice {
  uint8_t In8(uint16_t port) override { return (port & 0xF) == 0xA ? 0xAA : 0xFF; }
  void Out8(uint16_t, uint8_t) override {}
};

TEST(MusicOutput, CardsThatDoNotAnswerLeaveTheRunSilentAndSayWhy) {
  struct Case {
    const char* name;
    std::function<void(SoundFixture&, BusyCard&)> setup;
    uint8_t irq;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"no card", [](SoundFixture& f, BusyCard&) { f.card().Remove(); }, kSbIrq,
       "the Sound Blaster at 220h, line 5 does not answer its reset; the music stays off\n"},
      {"always busy",
       [](SoundFixture& f, BusyCard& busy) {
         f.card().Remove();
         for (uint16_t port : {0x226, 0x22A, 0x22C, 0x22E}) f.machine->bus().Register(port, &busy);
       },
       kSbIrq, "stays busy"},
      {"line 9", [](SoundFixture&, BusyCard&) {}, 9, "line 9 uses an interrupt line above 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFixture f(test_support::SineModule(), 2, 0x220, c.irq);
    BusyCard busy;
    c.setup(f, busy);
    const uint8_t mask = f.machine->pic().mask();
    EXPECT_EQ(f.StartMusic(), -1);
    EXPECT_EQ(f.output().OutputRate, 0);
    EXPECT_NE(f.errors.find(c.reason), std::string::npos) << f.errors;
    EXPECT_EQ(f.machine->pic().mask(), mask);
    f.RunFor(100'000'000);
    EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitProgram(0); }), 0);
    for (uint16_t port : {0x226, 0x22A, 0x22C, 0x22E}) f.machine->bus().Register(port, nullptr);
  }
}

// Without a Sound Blaster device the whole intro runs without one access
// to the card or the DMA controller.
TEST(MusicOutput, OtherDevicesNeverTouchTheCard) {
  for (uint8_t device : {0, 1}) {
    SCOPED_TRACE(int{device});
    SoundFixture f(test_support::SineModule(), device);
    f.folder.Write("TOVAK.CFG", std::vector<uint8_t>{device, 0, 0, 0, 0, 0, 0x20, 0x02, 5});
    intro::System system(*f.machine);
    EXPECT_EQ(system.Run(), 0);
    EXPECT_EQ(f.card().port_accesses(), 0u);
    EXPECT_EQ(f.machine->dma().port_accesses(), 0u);
  }
}

TEST(MusicOutput, TheWholeIntroPlaysWithACard) {
  SoundFixture f;
  f.folder.Write("TOVAK.CFG", std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0x20, 0x02, 5});
  Played played;
  Listen(f, played);
  intro::System system(*f.machine);
  EXPECT_EQ(system.Run(), 0);
  EXPECT_FALSE(f.card().playing());
  EXPECT_EQ(played.bytes.size(), 108724u);
  EXPECT_NE(f.machine->pic().mask() & (1 << kSbIrq), 0);
  EXPECT_EQ(system.sound.output.MasterVolume, 5);  // lowered by the fade
}

}  // namespace
}  // namespace sound_test
