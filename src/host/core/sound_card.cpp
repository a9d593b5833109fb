#include "host/core/sound_card.h"

#include <cstdio>

#include "platform/machine.h"
#include "runtime/config.h"

namespace host {

namespace {

// The record the program will read, read by the host before the run.
runtime::Config ProgramConfig(platform::Machine& machine) {
  runtime::Config config;
  runtime::ScoreTable scores;
  runtime::LoadConfig(machine.dos(), config, scores);
  return config;
}

// A card where the record looks for it but on another line takes its
// first block and then waits for ever for an answer on a line the program
// does not listen to; said as the program says its own mismatches.
void ReportOtherLine(const runtime::Config& config, const SoundBlasterSetting& setting) {
  if (!config.SoundBlaster() || config.SbPort() != setting.port || config.SbIrq() == setting.irq)
    return;
  std::fprintf(stderr,
               "intro: the Sound Blaster at %Xh, line %u interrupts on line %u (INTRO_SB); the "
               "music stays off\n",
               setting.port, unsigned{config.SbIrq()}, unsigned{setting.irq});
}

}  // namespace

void PlaceSoundBlaster(platform::Machine& machine, const SoundBlasterSetting& setting) {
  auto& card = machine.sound_blaster();
  switch (setting.kind) {
    case SoundBlasterSetting::Kind::kNone:
      card.Remove();
      return;
    case SoundBlasterSetting::Kind::kAt:
      if (!card.Place(setting.port, setting.irq)) {
        std::fprintf(
            stderr,
            "intro: INTRO_SB: no card can sit at %Xh (its ports belong to another device)\n",
            setting.port);
        return;
      }
      ReportOtherLine(ProgramConfig(machine), setting);
      return;
    case SoundBlasterSetting::Kind::kFromConfig: {
      const runtime::Config config = ProgramConfig(machine);
      card.Place(config.SbPort(), config.SbIrq());
      return;
    }
  }
}

}  // namespace host
