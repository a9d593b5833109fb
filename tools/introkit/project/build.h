// `introkit build DIR [OUT]`: makes an intro folder's members from their
// sources as intro.toml says, converting only the sources that changed, and
// writes the bank "intro.-0", TOVAK.CFG and TOVAK.TOP into OUT, ready for
// `intro -RUN`.
#pragma once

#include <filesystem>
#include <optional>

#include "console.h"
#include "project_file.h"

namespace introkit::project {

inline constexpr char kBankFileName[] = "intro.-0";
inline constexpr char kDefaultOutName[] = "build";

// OUT defaults to DIR/build. Keeps the converted members in OUT/members and
// what they were made from in OUT/sources.tsv, then checks the bank as
// `script check` does and prints its warnings and errors. 0 when the bank was
// written and would play; 1, with each problem naming its file, when a
// source or intro.toml was refused (then the bank and the two files are left
// as they were), or when the player would stop on an error of the check (the
// bank is written all the same; `allow_errors` gives 0 then).
// `check_stops`: set to whether the check found such an error.
int BuildCommand(const std::filesystem::path& folder,
                 const std::optional<std::filesystem::path>& out, bool allow_errors,
                 Console& console, bool* check_stops = nullptr);

// intro.toml of the folder; nullopt after its problems.
std::optional<Project> ReadProject(const std::filesystem::path& folder, Console& console);

// The name the script's lines go by in the check's findings: the file the
// script member is copied from, so that an editor can jump to them; a
// converted script by its member's name.
std::string ScriptFileName(const Project& project, const std::filesystem::path& folder);

// `script check` of a project folder checks its build, building first; any
// other target goes to the script's own check.
int CheckCommand(const std::filesystem::path& target, Console& console);

}  // namespace introkit::project
