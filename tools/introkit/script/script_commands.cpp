/*
 * Finds what to check, hands it to CheckScript and prints the result. A bank file and a folder of
 * loose members both become a Members value, from which SourceOf makes the lookup that the checker
 * calls. CheckMembers is the common end of both routes, so they share sorting, printing and exit
 * status.
 */
#include "script/script_commands.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "bank/bank_file.h"
#include "file_io.h"
#include "intro/driver.h"
#include "runtime/config.h"
#include "runtime/runtime.h"
#include "script/script_check.h"

namespace introkit {

namespace {

namespace fs = std::filesystem;

// A file of the folder whose name matches `name` in any letter case.
std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name) {
  std::error_code error;
  if (fs::is_regular_file(folder / name, error)) return folder / name;
  // With an error code given, a folder that cannot be opened yields an empty walk, not an
  // exception. If several names differ only in case, the first one met wins.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (runtime::UpperCase(entry.path().filename().string()) == runtime::UpperCase(name) &&
        entry.is_regular_file(error))
      return entry.path();
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadIfThere(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  std::string error;
  // The reason for a failed read is dropped; no message is printed from here.
  return ReadFile(*path, &error);
}

// The members the checker looks at: those of a bank file, or the files of a
// folder before packing; the configuration from the folder beside them.
struct Members {
  std::vector<uint8_t> bank;
  std::vector<BankEntry> entries;
  std::optional<fs::path> folder;
};

ScriptSource SourceOf(const Members& members, const fs::path& home) {
  ScriptSource source;
  // A bare bank name has an empty parent path, which stands for the current folder.
  source.config = ReadIfThere(FindInFolder(home.empty() ? "." : home, runtime::kConfigFileName));
  // Captures the members by reference, so they must stay alive as long as the source is used.
  source.member = [&members](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    if (members.folder) return ReadIfThere(FindInFolder(*members.folder, name));
    const BankEntry* entry = FindMember(members.entries, name);
    if (!entry) return std::nullopt;
    return ExpandMember(*entry).bytes;
  };
  return source;
}

int CheckMembers(const Members& members, const fs::path& home, const std::string& script,
                 const std::string& bank, std::ostream& stream) {
  ScriptReport report = CheckScript(SourceOf(members, home));
  // Findings carry no file name until this call, so it must come before Report.
  NameFindings(report.findings, script, bank);
  const int status = Report(report.findings, stream);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", report.retraces / kRetracesPerSecond);
  stream << script << ": note: the intro plays " << report.retraces << " retraces, " << seconds
         << " s at 70.086 Hz\n";
  return status;
}

}  // namespace

int CheckBank(const fs::path& bank, const std::string& script_file, std::ostream& stream,
              Console& console) {
  auto bytes = ReadInput(bank, console);
  if (!bytes) return kExitDataProblem;
  Members members;
  members.bank = std::move(*bytes);
  // Walks the bytes in their final place, after the move into members.
  members.entries = WalkBank(members.bank);
  return CheckMembers(members, bank.parent_path(), script_file, bank.string(), stream);
}

int ScriptCheck(const fs::path& target, Console& console) {
  std::error_code error;
  // A path that does not exist is no directory either, so it goes to CheckBank, where reading it
  // fails.
  if (!fs::is_directory(target, error)) return CheckBank(target, "intro.dlg", console.out, console);
  // A packed bank in the folder takes precedence over loose members beside it.
  if (const auto bank = FindInFolder(target, intro::kIntroBankName))
    return CheckBank(*bank, "intro.dlg", console.out, console);
  Members members;
  members.folder = target;
  return CheckMembers(members, target, (target / "intro.dlg").string(), target.string(),
                      console.out);
}

}  // namespace introkit
