#include "host/core/sound_card.h"

#include <cstdio>

#include "platform/machine.h"
#include "runtime/config.h"

namespace host {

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
      }
      return;
    case SoundBlasterSetting::Kind::kFromConfig: {
      // The host reads the record the program will read, before the run.
      runtime::Config config;
      runtime::ScoreTable scores;
      runtime::LoadConfig(machine.dos(), config, scores);
      card.Place(config.SbPort(), config.SbIrq());
      return;
    }
  }
}

}  // namespace host
