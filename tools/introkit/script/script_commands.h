// The "script" commands: check.
#pragma once

#include <filesystem>
#include <string>

#include "console.h"

namespace introkit {

// Checks the script as the player would run it, in what people point at: a
// project folder (its build, made first where a source changed), a folder
// holding intro.-0, a bank file, or a folder of members before packing.
// Errors give 1, warnings alone 0.
int ScriptCheck(const std::filesystem::path& target, Console& console);

// Checks a bank that was just built; the script's lines are named
// `script_file`, the bank's own problems by the bank's path. Prints to
// `stream` and returns the exit status of what it found.
int CheckBank(const std::filesystem::path& bank, const std::string& script_file,
              std::ostream& stream, Console& console);

}  // namespace introkit
