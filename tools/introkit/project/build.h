// `introkit build DIR [OUT]`: makes an intro folder's members from their
// sources as intro.toml says, converting only the sources that changed, and
// writes the bank "intro.-0", TOVAK.CFG and TOVAK.TOP into OUT, ready for
// `intro -RUN`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bank/bank_file.h"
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

// A project whose members are made and whose bank is written.
struct BuiltProject {
  std::filesystem::path folder;     // the project
  std::filesystem::path out;        // the bank and the two files
  Project project;                  // what intro.toml says
  std::vector<PackMember> members;  // in bank order, as packed
  uint32_t bank_bits = 0777;        // the permission bits every member has
  std::string script_file;          // what the script's lines are named by in findings
};

// The build without its check: the members made, the bank and the two files
// written into `out` (DIR/build when not given). nullopt after the messages
// when something was refused.
std::optional<BuiltProject> BuildProject(const std::filesystem::path& folder,
                                         const std::optional<std::filesystem::path>& out,
                                         Console& console);

// Writes the bank of `members` (no more open than `bank_bits`) with
// TOVAK.CFG and TOVAK.TOP into the folder `into` and says so, with `how`
// the members were made; false after the message.
bool WriteIntroFolder(const BuiltProject& built, const std::vector<PackMember>& members,
                      uint32_t bank_bits, const std::filesystem::path& into, const std::string& how,
                      Console& console);

// The check of a written bank as the build reports it: its warnings and
// errors (not the playing time) on the messages; 1 on an error unless
// `allow_errors`.
int ReportBankCheck(const std::filesystem::path& bank, const std::string& script_file,
                    bool allow_errors, Console& console, bool* check_stops = nullptr);

// `script check` of a project folder checks its build, building first; any
// other target goes to the script's own check.
int CheckCommand(const std::filesystem::path& target, Console& console);

}  // namespace introkit::project
