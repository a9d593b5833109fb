// What the person who started a run is told before it starts, one line
// each: why the run will not do what they most likely expect (no -RUN, no
// bank in the folder, no sound card selected). The program's own screen is
// left exactly as the program leaves it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/settings.h"

namespace intro {
class System;
}

namespace host {

// `folder`: the program's folder on the host, named in the lines.
std::vector<std::string> StartNotes(intro::System& system, const std::filesystem::path& folder,
                                    const SoundBlasterSetting& card);

}  // namespace host
