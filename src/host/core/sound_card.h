// Where the host puts the model PC's Sound Blaster before the run, and where
// the bytes it plays go.
#pragma once

#include "host/core/settings.h"

namespace platform {
class Machine;
}

namespace host {

// By default the card sits where the configuration record in the program's
// folder says (SbPort, SbIrq), so that every working configuration plays;
// INTRO_SB moves it or takes it out. A place that the card cannot take (a
// line above 7, ports that another device decodes) leaves it out. A card
// put where the record's port says but on another line than its SbIrq is
// said in one line: its music stops after the first block.
void PlaceSoundBlaster(platform::Machine& machine, const SoundBlasterSetting& setting);

}  // namespace host
