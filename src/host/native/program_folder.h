// The intro's folder from the command line: `intro -RUN build/play` plays
// the intro in build/play. The program still sees every parameter.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The first parameter that names an existing folder and is no switch (does
// not start with '-'); none (empty) when there is none.
std::filesystem::path ProgramFolder(const std::vector<std::string>& parameters);

}  // namespace host
