// The native program's host: a session with the fronts the settings ask
// for (the capture folder, the terminal, the window), paced by the steady
// clock, and ended early by signals.
#pragma once

#include <string>
#include <vector>

#include "host/core/settings.h"

namespace host {

// The program's path and parameters as the command line gave them;
// returns the process's exit code.
int RunProgram(const HostSettings& settings, const std::string& program_path,
               const std::vector<std::string>& parameters);

}  // namespace host
