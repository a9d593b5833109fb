// The sound subsystem as one module: the DSP ports, the module loader, the
// sequencer and the music output over one machine.
#pragma once

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/dsp.h"
#include "sound/music_loader.h"
#include "sound/music_output.h"
#include "sound/sequencer.h"

namespace sound {

// The name the intro asks for; the loader reads the member "vel3.4md".
inline constexpr char kMusicName[] = "vel3.mod";

class Sound {
 public:
  Sound(runtime::Runtime& runtime, bank::Bank& bank)
      : dsp(runtime),
        loader(runtime, &bank),
        sequencer(runtime.machine.memory(), runtime.config),
        output(runtime, dsp, sequencer, loader) {}

  SoundBlasterPorts dsp;
  MusicLoader loader;
  Sequencer sequencer;
  MusicOutput output;
};

}  // namespace sound
