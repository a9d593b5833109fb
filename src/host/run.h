// Runs the program on a fresh machine under the chosen host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/settings.h"

namespace platform {
class Machine;
}

namespace host {

// The program's path and parameters as the host's command line gave them;
// returns the program's exit code.
int RunProgram(const HostSettings& settings, const std::string& program_path,
               const std::vector<std::string>& parameters);

// The rows of the text screen that hold anything but blanks, for a person
// at a terminal.
std::string NonBlankTextRows(const platform::Machine& machine);

}  // namespace host
