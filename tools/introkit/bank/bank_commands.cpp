/*
 * Carries out the list, extract, pack and check commands on bank files, turning results into
 * console text and an exit code. The reading commands load the whole bank and take their entries
 * from WalkBank; those entries refer to the loaded bytes, which therefore have to outlive them.
 * Extracting and checking note a problem and go on with the next member, so one run shows as much
 * as possible. Packing is stricter: it examines every input first and writes nothing if one was
 * refused. Tables and success messages go to `out`, problems to `err`.
 */
#include "bank/bank_commands.h"

#include <cstdio>
#include <set>

#include "file_io.h"
#include "music/music_load.h"
#include "runtime/runtime.h"
#include "sound/music_loader.h"

namespace introkit {

namespace {

std::string Where(const std::filesystem::path& bank, const BankEntry& entry) {
  return bank.string() + ": " + Printable(entry.Name()) + ": ";
}

std::string Ratio(int64_t compressed, int64_t expanded) {
  // A header can state zero or a negative size, for which no ratio exists. Otherwise 500 of 2000
  // bytes prints as 25.0%.
  if (expanded <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                100.0 * static_cast<double>(compressed) / static_cast<double>(expanded));
  return text;
}

// A member the music loader would read: its name ends in the packed
// module's suffix, as the loader makes it of the name it is asked for.
bool IsPackedModule(const std::string& name) {
  // True only when the loader's renaming followed by upper-casing leaves the name unchanged. A
  // stored name with lower-case letters therefore does not count.
  return runtime::UpperCase(sound::PackedMemberName(name)) == name;
}

// Every music member that expands, loaded as the player loads it.
std::vector<BankProblem> MusicProblems(std::span<const uint8_t> bank) {
  std::vector<BankProblem> problems;
  for (const BankEntry& entry : WalkBank(bank)) {
    const std::string name = entry.Name();
    if (!IsPackedModule(name)) continue;
    const Expansion expansion = ExpandMember(entry);
    // CheckBank already reports members that are cut or do not decode, so BankCheck would
    // otherwise print a second complaint about the same cause.
    if (expansion.cut || expansion.result != implode::ExplodeResult::kEnd) continue;
    if (const auto problem = PlayerLoadProblem(expansion.bytes))
      problems.push_back({entry.offset, name, "the player cannot load this music: " + *problem});
  }
  return problems;
}

// Messages for the entries the walk cannot use whole; true when there was one.
bool ReportWalkProblems(const std::filesystem::path& path, const std::vector<BankEntry>& entries,
                        Console& console) {
  bool any = false;
  for (const BankEntry& entry : entries) {
    // Tested first because the sizes in a truncated header are not meaningful, and the two
    // messages below would quote them. An entry gets at most one message.
    if (entry.HeaderCutShort()) {
      console.err << Where(path, entry) << "header cut short at the end of the bank\n";
      any = true;
    } else if (entry.size_past_end) {
      console.err << Where(path, entry) << "compressed size " << entry.header.CompressedSize()
                  << " points past the end of the bank\n";
      any = true;
    } else if (entry.stops_walk) {
      console.err << Where(path, entry) << "compressed size " << entry.header.CompressedSize()
                  << " ends the walk: nothing after this entry is reachable\n";
      any = true;
    }
  }
  return any;
}

}  // namespace

int BankList(const std::filesystem::path& path, Console& console) {
  const auto bytes = ReadInput(path, console, kMaxBankFileBytes);
  if (!bytes) return kExitDataProblem;
  const std::vector<BankEntry> entries = WalkBank(*bytes);
  char line[160];
  std::snprintf(line, sizeof line, "%-12s %11s %11s %7s %4s %4s\n", "NAME", "COMPRESSED",
                "EXPANDED", "RATIO", "MODE", "DICT");
  console.out << line;
  for (const BankEntry& entry : entries) {
    // The first two bytes of a stream hold its literal mode and dictionary code. They are shown as
    // found, even when invalid, and a dash stands for a byte that is not there.
    const std::string mode = entry.stream.empty() ? "-" : std::to_string(entry.stream[0]);
    const std::string dictionary = entry.stream.size() < 2 ? "-" : DictionaryName(entry.stream[1]);
    std::snprintf(line, sizeof line, "%-12s %11d %11d %7s %4s %4s\n",
                  Printable(entry.Name()).c_str(), entry.header.CompressedSize(),
                  entry.header.ExpandedSize(),
                  Ratio(entry.header.CompressedSize(), entry.header.ExpandedSize()).c_str(),
                  mode.c_str(), dictionary.c_str());
    console.out << line;
  }
  // The problems come after the complete table, so a damaged bank still gets its listing but
  // returns a failing exit code.
  return ReportWalkProblems(path, entries, console) ? kExitDataProblem : kExitOk;
}

int BankExtract(const std::filesystem::path& path, const std::vector<std::string>& members,
                const std::filesystem::path& folder, Console& console) {
  std::string error;
  const auto bytes = ReadInput(path, console, kMaxBankFileBytes);
  if (!bytes) return kExitDataProblem;
  const std::vector<BankEntry> entries = WalkBank(*bytes);
  int status = kExitOk;

  // The entries to write: the ones asked for as the player finds them, or
  // every entry the walk reaches except later ones of a name already taken.
  std::vector<const BankEntry*> chosen;
  if (members.empty()) {
    std::set<std::string> names;
    for (const BankEntry& entry : entries) {
      // The first entry of a name is kept because FindMember also returns the first match; writing
      // a later one would overwrite its file.
      if (!names.insert(entry.Name()).second) {
        console.err << Where(path, entry)
                    << "not extracted: an earlier entry has the same name and is the one the "
                       "player finds\n";
        status = kExitDataProblem;
        continue;
      }
      chosen.push_back(&entry);
    }
  } else {
    // Compares entries, not request strings: `a.mod` and `A.MOD` lead to the same entry, which is
    // written once.
    std::set<const BankEntry*> seen;
    for (const std::string& request : members) {
      const BankEntry* entry = FindMember(entries, request);
      if (!entry) {
        console.err << path.string() << ": " << Printable(runtime::UpperCase(request))
                    << ": no such member\n";
        status = kExitDataProblem;
      } else if (seen.insert(entry).second) {
        chosen.push_back(entry);
      }
    }
  }

  std::error_code ec;
  // The folder is created only if there is something to write, so a run in which no requested
  // member was found leaves no empty folder behind.
  if (!chosen.empty() && !std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      console.err << folder.string() << ": cannot create the folder (" << ec.message() << ")\n";
      return kExitDataProblem;
    }
  }
  for (const BankEntry* entry : chosen) {
    const std::string name = entry->Name();
    // The name was read from the bank and is joined to `folder` below, so it is tested before
    // anything is expanded or written.
    if (!IsSafeFileName(name)) {
      console.err << Where(path, *entry) << "refused: the name could write outside "
                  << folder.string() << "\n";
      status = kExitDataProblem;
      continue;
    }
    const Expansion expansion = ExpandMember(*entry);
    // Has to come before the result test: a cut member still yields the bytes the player would
    // keep and is written, whereas a stream that fails to decode is skipped.
    if (expansion.cut) {
      console.err << Where(path, *entry) << CutProblem(*entry) << "; extracted as far as that\n";
      status = kExitDataProblem;
    } else if (expansion.result != implode::ExplodeResult::kEnd) {
      console.err << Where(path, *entry) << ExplodeProblem(expansion.result) << "; not extracted\n";
      status = kExitDataProblem;
      continue;
    }
    // A cut member has had its message already. A plain size mismatch is reported and marks the
    // run as failed, but the expanded bytes are still written.
    if (!expansion.cut &&
        static_cast<int64_t>(expansion.bytes.size()) != entry->header.ExpandedSize()) {
      console.err << Where(path, *entry) << "expands to " << expansion.bytes.size()
                  << " bytes, its header says " << entry->header.ExpandedSize() << "\n";
      status = kExitDataProblem;
    }
    if (!WriteFileAtomic(folder / name, expansion.bytes, &error)) {
      console.err << error << "\n";
      status = kExitDataProblem;
    }
  }
  // Walk problems concern the bank as a whole, so they are reported only when everything was asked
  // for, not when particular members were.
  if (members.empty() && ReportWalkProblems(path, entries, console)) status = kExitDataProblem;
  return status;
}

int BankPack(const std::filesystem::path& path, const std::vector<std::filesystem::path>& files,
             const PackOptions& options, Console& console) {
  std::vector<PackMember> members;
  std::set<std::string> names;
  // Remembered instead of returning at once, so that one run names every unusable input file.
  bool refused = false;
  for (const std::filesystem::path& file : files) {
    // The file first: one that is missing is reported before its name.
    std::string error;
    auto data = ReadFile(file, &error, kMaxMemberFileBytes);
    if (!data) {
      console.err << error << "\n";
      refused = true;
      continue;
    }
    std::error_code ec;
    // Replacing the bank would destroy an input that is the same file under another path. A bank
    // that does not exist yet makes the call return false, with any error left in `ec`, and
    // packing goes on.
    if (std::filesystem::equivalent(file, path, ec)) {
      console.err << path.string() << ": is also one of the files to pack; it would be lost\n";
      refused = true;
      continue;
    }
    // Upper-casing comes before the duplicate test, so `song.mod` and `SONG.MOD` from two folders
    // are caught as the same member.
    const std::string name = runtime::UpperCase(file.filename().string());
    if (const auto problem = MemberNameProblem(name)) {
      console.err << file.string() << ": " << *problem << "\n";
      refused = true;
      continue;
    }
    if (!names.insert(name).second) {
      console.err << file.string() << ": member name " << name << " is given twice\n";
      refused = true;
      continue;
    }
    members.push_back({name, std::move(*data)});
  }
  if (refused) {
    console.err << path.string() << ": not written\n";
    return kExitDataProblem;
  }
  const std::vector<uint8_t> bank = BuildBank(members, options);
  // The bank holds every file's bytes: it is as private as the most private.
  uint32_t bits = 0777;
  // Keeps just the permissions that all inputs share: files with 0644 and 0600 leave 0600.
  for (const std::filesystem::path& file : files) bits &= PermissionBits(file);
  // Needs its name: an unnamed temporary would be destroyed at the end of this statement, before
  // WriteFileAtomic runs.
  const ModeLimit private_as_files(bits);
  std::string error;
  if (!WriteFileAtomic(path, bank, &error)) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  return kExitOk;
}

int BankCheck(const std::filesystem::path& path, Console& console) {
  const auto bytes = ReadInput(path, console, kMaxBankFileBytes);
  if (!bytes) return kExitDataProblem;
  std::vector<BankProblem> problems = CheckBank(*bytes);
  // Added after CheckBank's findings, so the output is in bank order within each group but not
  // across the two.
  for (BankProblem& problem : MusicProblems(*bytes)) problems.push_back(std::move(problem));
  for (const BankProblem& problem : problems) {
    console.err << path.string() << ": " << Printable(problem.member) << " (offset "
                << problem.offset << "): " << problem.text << "\n";
  }
  if (!problems.empty()) return kExitDataProblem;
  console.out << path.string() << ": " << WalkBank(*bytes).size() << " members, no problems\n";
  return kExitOk;
}

}  // namespace introkit
