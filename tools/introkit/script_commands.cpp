/*
 * Checks a bank file or a folder of loose members and prints the findings in line order, followed
 * by the playing time. ScriptCheck builds the member lookup itself, runs CheckScript once and
 * turns the findings into the exit status. The configuration is looked for in the folder itself or
 * beside the bank.
 */
#include "script_commands.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "bank_file.h"
#include "file_io.h"
#include "runtime/config.h"
#include "script_check.h"

namespace introkit {

namespace {

namespace fs = std::filesystem;

std::string Upper(std::string text) {
  for (char& c : text) {
    // Changes ASCII letters only, whatever the locale; other bytes are compared as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A file of the folder whose name matches `name` in any letter case.
std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // The exact name is tried first, so the folder is walked only when the case differs.
  if (fs::is_regular_file(folder / name, error)) return folder / name;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (Upper(entry.path().filename().string()) == Upper(name) && entry.is_regular_file(error))
      return entry.path();
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadIfThere(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  std::string error;
  return ReadFile(*path, &error);
}

void Print(const Finding& finding, const std::string& script, const std::string& bank,
           Console& console) {
  const char* kind = finding.severity == Finding::Severity::kError ? "error" : "warning";
  if (finding.line == 0)
    console.out << bank << ": " << kind << ": " << finding.text << "\n";
  else
    console.out << script << ":" << finding.line << ": " << kind << ": " << finding.text << "\n";
}

}  // namespace

int ScriptCheck(const fs::path& bank_or_folder, Console& console) {
  std::error_code error;
  const bool folder = fs::is_directory(bank_or_folder, error);
  // Declared outside the branch because the lookup below refers to them and is called later, from
  // within CheckScript. They stay empty for a folder.
  std::vector<uint8_t> bank_bytes;
  std::vector<BankEntry> entries;
  if (!folder) {
    const auto bytes = ReadInput(bank_or_folder, console);
    if (!bytes) return kExitUsage;
    bank_bytes = *bytes;
    entries = WalkBank(bank_bytes);
  }
  // The parent of a bare file name is empty; the lookup below then uses ".".
  const fs::path home = folder ? bank_or_folder : bank_or_folder.parent_path();
  ScriptSource source;
  source.config = ReadIfThere(FindInFolder(home.empty() ? "." : home, runtime::kConfigFileName));
  source.member = [&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    if (folder) return ReadIfThere(FindInFolder(bank_or_folder, name));
    const BankEntry* entry = FindMember(entries, name);
    if (!entry) return std::nullopt;
    return ExpandMember(*entry).bytes;
  };

  ScriptReport report = CheckScript(source);
  std::stable_sort(report.findings.begin(), report.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  const std::string script = folder ? (bank_or_folder / "intro.dlg").string() : "intro.dlg";
  const std::string bank = bank_or_folder.string();
  for (const Finding& finding : report.findings) Print(finding, script, bank, console);
  char seconds[32];
  // The total is divided by the retrace rate: 701 retraces print as 10.0 s.
  std::snprintf(seconds, sizeof seconds, "%.1f", report.retraces / kRetracesPerSecond);
  console.out << script << ": note: the intro plays " << report.retraces << " retraces, " << seconds
              << " s at 70.086 Hz\n";
  // Errors are tested first, since one error outweighs any number of warnings; the note on playing
  // time does not affect the status.
  if (report.has_errors()) return 2;
  return report.findings.empty() ? kExitOk : kExitDataProblem;
}

}  // namespace introkit
