#include "host/sound_card.h"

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
      card.Place(setting.port, setting.irq);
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
