// Runs the program on a fresh machine under the chosen host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/settings.h"
#include "host/text_rows.h"

namespace platform {
class Machine;
}

namespace host {

// The program's path and parameters as the host's command line gave them;
// returns the program's exit code.
int RunProgram(const HostSettings& settings, const std::string& program_path,
               const std::vector<std::string>& parameters);

}  // namespace host
