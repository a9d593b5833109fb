// The intro's folder from the command line: `intro -RUN build/play` plays
// the intro in build/play. The program still sees every parameter.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The first parameter that is no switch (does not start with '-') and names
// an existing folder, or is written as a path (with a '/') to nothing at
// all; none (empty) when there is none.
std::filesystem::path ProgramFolder(const std::vector<std::string>& parameters);

}  // namespace host
