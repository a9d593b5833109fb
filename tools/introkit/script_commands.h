// The "script" commands: check.
#pragma once

#include <filesystem>

#include "console.h"

namespace introkit {

// Checks the script of a bank, or of a folder of members before packing,
// as the player would run it. 0 clean, 1 warnings, 2 when the player would
// stop with a fatal error.
int ScriptCheck(const std::filesystem::path& bank_or_folder, Console& console);

}  // namespace introkit
