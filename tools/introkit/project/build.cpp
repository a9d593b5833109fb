#include "build.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <span>
#include <sstream>

#include "bank/bank_file.h"
#include "build_state.h"
#include "conversions.h"
#include "file_io.h"
#include "intro/driver.h"
#include "project_file.h"
#include "project_paths.h"
#include "runtime/runtime.h"
#include "script/script_commands.h"

namespace introkit::project {

namespace {

struct Place {
  std::filesystem::path folder;   // the project
  std::filesystem::path out;      // the bank and the two files
  std::filesystem::path members;  // the converted members
};

// The permission bits that every one of `inputs` has: what is made of them
// is no more open than the most private of them.
uint32_t CommonPermissions(const std::vector<std::filesystem::path>& inputs) {
  uint32_t bits = 0777;
  for (const auto& input : inputs) bits &= PermissionBits(input);
  return bits;
}

// False when an input is found outside the project through a link; the
// first such is reported.
bool AllInside(const std::vector<std::filesystem::path>& inputs, const Place& place,
               Console& console) {
  for (const auto& input : inputs) {
    if (auto problem = SourcePlaceProblem(place.folder, input)) {
      console.err << *problem << "\n";
      return false;
    }
  }
  return true;
}

// A member kept from the last build is narrowed to its sources' bits as
// they are now.
void Narrow(const std::filesystem::path& member, uint32_t limit) {
  std::error_code ec;
  const auto now = std::filesystem::symlink_status(member, ec).permissions();
  std::filesystem::permissions(member, now & std::filesystem::perms(limit),
                               std::filesystem::perm_options::replace, ec);
}

// The member in Place::members, converted only when its fingerprint differs
// from the one of the last build. The fingerprint on success, else nullopt
// after the messages.
std::optional<std::string> MakeMember(const MemberRecipe& recipe, const Place& place,
                                      const BuildState& last, bool& converted, Console& console) {
  converted = false;
  std::string error;
  const auto inputs = RecipeInputs(recipe, place.folder, &error);
  if (inputs && !AllInside(*inputs, place, console)) return std::nullopt;
  const auto fingerprint =
      inputs ? RecipeFingerprint(recipe, *inputs, place.folder, &error) : std::nullopt;
  if (!fingerprint) {
    console.err << error << "\n";
    return std::nullopt;
  }
  const std::filesystem::path member = place.members / recipe.name;
  const auto before = last.find(recipe.name);
  const uint32_t limit = CommonPermissions(*inputs);
  // Anything but a file of the build's own in the member's place (a link
  // put there, say) is made again and replaced.
  if (before != last.end() && before->second == *fingerprint && IsOwnRegularFile(member)) {
    Narrow(member, limit);
    return fingerprint;
  }
  // The converters' reports are for their own commands; their problems,
  // each naming its source file, are the build's.
  std::ostream quiet(nullptr);
  Console converter{quiet, console.err};
  const ModeLimit private_as_sources(limit);
  if (!ConvertMember(recipe, *inputs, place.folder, member, converter)) {
    console.err
        << (place.folder / (recipe.sources.empty() ? recipe.source : recipe.sources[0])).string()
        << ": member " << recipe.name << " not made\n";
    return std::nullopt;
  }
  converted = true;
  console.out << member.string() << ": made from "
              << (recipe.sources.empty() ? recipe.source : recipe.sources[0]).string() << " ("
              << ConversionKey(recipe.conversion) << ")\n";
  return fingerprint;
}

BuildState ReadBuildState(const std::filesystem::path& file) {
  // The build's own file only: a link in its place says nothing of the build.
  if (!IsOwnRegularFile(file)) return {};
  const auto bytes = ReadFile(file, nullptr, kMaxMemberFileBytes, Links::kRefuse);
  if (!bytes) return {};
  return ParseBuildState(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool WriteText(const std::filesystem::path& file, const std::string& text, Console& console) {
  std::string error;
  if (WriteFileAtomic(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                      &error))
    return true;
  console.err << error << "\n";
  return false;
}

// Members of the last build that intro.toml no longer names.
void RemoveDropped(const BuildState& last, const Project& project, const Place& place) {
  for (const auto& entry : last) {
    const std::string& name = entry.first;
    const bool named = std::any_of(project.members.begin(), project.members.end(),
                                   [&](const MemberRecipe& recipe) { return recipe.name == name; });
    if (named || !IsSafeFileName(name)) continue;
    // Only a file (or a link, itself) in the members' folder, never a folder.
    const std::filesystem::path member = place.members / name;
    std::error_code ec;
    const auto type = std::filesystem::symlink_status(member, ec).type();
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::symlink)
      std::filesystem::remove(member, ec);
  }
}

// The converted members and the permission bits they all have.
std::optional<std::vector<PackMember>> ReadMembers(const Project& project, const Place& place,
                                                   uint32_t& common, Console& console) {
  std::vector<PackMember> members;
  common = 0777;
  for (const MemberRecipe& recipe : project.members) {
    const std::filesystem::path file = place.members / recipe.name;
    std::string error;
    auto bytes = ReadFile(file, &error, kMaxMemberFileBytes, Links::kRefuse);
    if (!bytes) {
      console.err << error << "\n";
      return std::nullopt;
    }
    common &= PermissionBits(file);
    members.push_back({recipe.name, std::move(*bytes)});
  }
  return members;
}

// The score table as the player reads it: exactly its size, from inside the
// project.
std::optional<std::vector<uint8_t>> ReadScores(const std::filesystem::path& file,
                                               const Place& place, Console& console) {
  if (auto problem = SourcePlaceProblem(place.folder, file)) {
    console.err << *problem << "\n";
    return std::nullopt;
  }
  auto bytes = ReadInput(file, console);
  if (bytes && bytes->size() != runtime::ScoreTable::kSize) {
    console.err << file.string() << ": " << bytes->size() << " bytes; " << runtime::kScoreFileName
                << " is a score table of exactly " << runtime::ScoreTable::kSize
                << " bytes, as the player reads it\n";
    return std::nullopt;
  }
  return bytes;
}

std::filesystem::path BuildFolder(const std::filesystem::path& folder,
                                  const std::optional<std::filesystem::path>& out) {
  return out ? *out : folder / kDefaultOutName;
}

}  // namespace

std::optional<Project> ReadProject(const std::filesystem::path& folder, Console& console) {
  const std::filesystem::path file = folder / kProjectFileName;
  const auto text = ReadInput(file, console);
  if (!text) return std::nullopt;
  std::vector<std::string> errors;
  auto project =
      ParseProject(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                   file.string(), &errors);
  for (const std::string& error : errors) console.err << error << "\n";
  return project;
}

std::string ScriptFileName(const Project& project, const std::filesystem::path& folder) {
  for (const MemberRecipe& recipe : project.members) {
    if (recipe.name != runtime::UpperCase(intro::kScriptMember)) continue;
    if (recipe.conversion == Conversion::kCopy) return (folder / recipe.source).string();
  }
  return intro::kScriptMember;
}

bool WriteIntroFolder(const BuiltProject& built, const std::vector<PackMember>& members,
                      uint32_t bank_bits, const std::filesystem::path& into, const std::string& how,
                      Console& console) {
  std::vector<uint8_t> scores(runtime::ScoreTable::kSize, 0);
  uint32_t scores_bits = 0777;
  const Place place{built.folder, into, {}};
  if (built.project.scores) {
    const std::filesystem::path file = built.folder / *built.project.scores;
    auto bytes = ReadScores(file, place, console);
    if (!bytes) return false;
    scores = std::move(*bytes);
    scores_bits = PermissionBits(file);
  }
  const std::vector<uint8_t> bank = BuildBank(members, PackOptions{});
  const runtime::Config config = BuildConfig(built.project.config);
  struct Output {
    const char* name;
    std::span<const uint8_t> bytes;
    uint32_t bits;
  };
  // Each output is no more open than what it is made of: the bank than its
  // members, TOVAK.CFG than intro.toml, TOVAK.TOP than its source.
  const Output outputs[] = {
      {kBankFileName, bank, bank_bits},
      {runtime::kConfigFileName, config.record, PermissionBits(built.folder / kProjectFileName)},
      {runtime::kScoreFileName, scores, scores_bits}};
  for (const Output& output : outputs) {
    std::string error;
    const ModeLimit limit(output.bits);
    if (!WriteFileAtomic(into / output.name, output.bytes, &error)) {
      console.err << error << "\n";
      return false;
    }
  }
  console.out << (into / kBankFileName).string() << ": " << members.size() << " members (" << how
              << "), " << bank.size() << " bytes; " << runtime::kConfigFileName << " and "
              << runtime::kScoreFileName << " beside it\n";
  return true;
}

std::optional<BuiltProject> BuildProject(const std::filesystem::path& folder,
                                         const std::optional<std::filesystem::path>& out,
                                         Console& console) {
  auto project = ReadProject(folder, console);
  if (!project) return std::nullopt;
  Place place{folder, BuildFolder(folder, out), {}};
  place.members = place.out / kMembersFolderName;
  if (auto problem = PrepareOutputFolders(place.out, out.has_value(), place.members)) {
    console.err << *problem << "\n";
    return std::nullopt;
  }
  const BuildState last = ReadBuildState(place.out / kStateFileName);
  BuildState now;
  size_t converted = 0, failed = 0;
  for (const MemberRecipe& recipe : project->members) {
    bool made = false;
    if (auto fingerprint = MakeMember(recipe, place, last, made, console))
      now[recipe.name] = *fingerprint;
    else
      ++failed;
    converted += made;
  }
  RemoveDropped(last, *project, place);
  if (!WriteText(place.out / kStateFileName, FormatBuildState(now), console)) return std::nullopt;
  if (failed) {
    console.err << (place.out / kBankFileName).string() << ": not written; " << failed << " of "
                << project->members.size() << " members could not be made\n";
    return std::nullopt;
  }
  BuiltProject built{folder, place.out, std::move(*project), {}, 0777, {}};
  auto members = ReadMembers(built.project, place, built.bank_bits, console);
  if (!members) return std::nullopt;
  built.members = std::move(*members);
  built.script_file = ScriptFileName(built.project, folder);
  const std::string how = std::to_string(converted) + " converted";
  if (!WriteIntroFolder(built, built.members, built.bank_bits, built.out, how, console))
    return std::nullopt;
  return built;
}

int ReportBankCheck(const std::filesystem::path& bank, const std::string& script_file,
                    bool allow_errors, Console& console, bool* check_stops) {
  std::ostringstream findings;
  std::ostream quiet(nullptr);
  Console checker{quiet, console.err};
  const int checked = CheckBank(bank, script_file, findings, checker);
  // The playing time is the note of `script check`; the build reports only
  // what would go wrong.
  std::istringstream lines(findings.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": note: ") == std::string::npos) console.err << line << "\n";
  }
  if (check_stops) *check_stops = checked != kExitOk;
  if (checked == kExitOk || allow_errors) return kExitOk;
  console.err << bank.string()
              << ": written, but the player stops on the errors above (--allow-errors passes "
                 "them)\n";
  return kExitDataProblem;
}

int BuildCommand(const std::filesystem::path& folder,
                 const std::optional<std::filesystem::path>& out, bool allow_errors,
                 Console& console, bool* check_stops) {
  const auto built = BuildProject(folder, out, console);
  if (!built) return kExitDataProblem;
  return ReportBankCheck(built->out / kBankFileName, built->script_file, allow_errors, console,
                         check_stops);
}

int CheckCommand(const std::filesystem::path& target, Console& console) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(target / kProjectFileName, ec))
    return ScriptCheck(target, console);
  // A project folder: its build, made first where a source changed.
  std::ostream quiet(nullptr);
  Console builder{quiet, console.err};
  const auto built = BuildProject(target, std::nullopt, builder);
  if (!built) return kExitDataProblem;
  return CheckBank(built->out / kBankFileName, built->script_file, console.out, console);
}

}  // namespace introkit::project
