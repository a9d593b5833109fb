// A system over a bank that holds a music member, with the configuration
// record's device and card fields set and the card placed where they say.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "intro/system.h"
#include "support/machine_fixture.h"
#include "support/media_builder.h"
#include "support/music_builder.h"

namespace sound_test {

struct SoundFixture : test_support::SystemFixture {
  explicit SoundFixture(const test_support::TestModule& module = test_support::SineModule(),
                        uint8_t device = 2, uint16_t port = 0x220, uint8_t irq = 5,
                        uint8_t music_off = 0)
      : SystemFixture({"-RUN"}, 512, platform::VideoBios::kGraphicsMode) {
    auto& record = system->runtime.config.record;
    record[0] = device;
    record[3] = music_off;
    record[6] = static_cast<uint8_t>(port);
    record[7] = static_cast<uint8_t>(port >> 8);
    record[8] = irq;
    machine->sound_blaster().Place(port, irq);
    machine->dos().SetHostReportSink([this](std::string_view line) {
      errors += line;
      errors += '\n';
    });
    auto members = test_support::IntroMembers("-EOT-\n");
    members.push_back({"VEL3.4MD", test_support::MusicMember(module)});
    test_support::InstallBank(*this, members);
    system->sound.dsp.SetupSoundBlasterPorts();
    system->sound.output.InitMusic();
  }

  sound::Sound& sound() { return system->sound; }
  sound::Sequencer& sequencer() { return system->sound.sequencer; }
  sound::MusicOutput& output() { return system->sound.output; }
  platform::SoundBlaster& card() { return machine->sound_blaster(); }

  // The driver's step 10: load, start the output, start the song.
  int StartMusic() {
    return ExitCodeOf([&] {
      sound().loader.LoadMusic(sound::kMusicName, module, true);
      output().StartMusicOutput();
      sequencer().PlayMusic(module);
      output().MasterVolume = 255;
    });
  }
  void RunFor(platform::VirtualTime ns) { machine->AdvanceTo(machine->now() + ns); }

  uint16_t module = 0;
  std::string errors;
};

// A module loaded, the song started at rate 16393 (or another), no card:
// the sequencer on its own, ticked by the test.
struct PlayingSong : SoundFixture {
  explicit PlayingSong(const test_support::TestModule& m, uint16_t rate = 16393,
                       uint8_t music_off = 0)
      : SoundFixture(m, 2, 0x220, 5, music_off) {
    sound().loader.LoadMusic(sound::kMusicName, module, true);
    sequencer().BuildStepTable(rate);
    sequencer().ResetChannels();
    sequencer().PlayMusic(module);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) sequencer().SequencerTick();
  }
  sound::ChannelState& Channel(int ch) { return sequencer().Channels[ch]; }
  uint16_t Row() const { return system->sound.sequencer.Song.RowOffset; }
};

}  // namespace sound_test
