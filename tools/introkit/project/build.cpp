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
#include "runtime/runtime.h"
#include "script/script_commands.h"

namespace introkit::project {

namespace {

struct Place {
  std::filesystem::path folder;   // the project
  std::filesystem::path out;      // the bank and the two files
  std::filesystem::path members;  // the converted members
};

// The member in Place::members, converted only when its fingerprint differs
// from the one of the last build. The fingerprint on success, else nullopt
// after the messages.
std::optional<std::string> MakeMember(const MemberRecipe& recipe, const Place& place,
                                      const BuildState& last, bool& converted, Console& console) {
  converted = false;
  std::string error;
  const auto inputs = RecipeInputs(recipe, place.folder, &error);
  const auto fingerprint =
      inputs ? RecipeFingerprint(recipe, *inputs, place.folder, &error) : std::nullopt;
  if (!fingerprint) {
    console.err << error << "\n";
    return std::nullopt;
  }
  const std::filesystem::path member = place.members / recipe.name;
  const auto before = last.find(recipe.name);
  std::error_code ec;
  if (before != last.end() && before->second == *fingerprint &&
      std::filesystem::is_regular_file(member, ec)) {
    return fingerprint;
  }
  // The converters' reports are for their own commands; their problems,
  // each naming its source file, are the build's.
  std::ostream quiet(nullptr);
  Console converter{quiet, console.err};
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
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  const auto bytes = ReadFile(file, nullptr);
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
    std::error_code ec;
    if (!named && IsSafeFileName(name)) std::filesystem::remove(place.members / name, ec);
  }
}

std::optional<std::vector<PackMember>> ReadMembers(const Project& project, const Place& place,
                                                   Console& console) {
  std::vector<PackMember> members;
  for (const MemberRecipe& recipe : project.members) {
    auto bytes = ReadInput(place.members / recipe.name, console);
    if (!bytes) return std::nullopt;
    members.push_back({recipe.name, std::move(*bytes)});
  }
  return members;
}

bool WriteOutputs(const Project& project, const Place& place, const std::vector<uint8_t>& bank,
                  Console& console) {
  std::vector<uint8_t> scores(runtime::ScoreTable::kSize, 0);
  if (project.scores) {
    auto bytes = ReadInput(place.folder / *project.scores, console);
    if (!bytes) return false;
    scores = std::move(*bytes);
  }
  const runtime::Config config = BuildConfig(project.config);
  struct Output {
    const char* name;
    std::span<const uint8_t> bytes;
  };
  const Output outputs[] = {{kBankFileName, bank},
                            {runtime::kConfigFileName, config.record},
                            {runtime::kScoreFileName, scores}};
  for (const Output& output : outputs) {
    std::string error;
    if (!WriteFileAtomic(place.out / output.name, output.bytes, &error)) {
      console.err << error << "\n";
      return false;
    }
  }
  return true;
}

// The build without its check: kExitOk once the bank is written; `project`
// is what intro.toml says.
int Build(const std::filesystem::path& folder, const std::optional<std::filesystem::path>& out,
          std::optional<Project>& project, Console& console) {
  project = ReadProject(folder, console);
  if (!project) return kExitDataProblem;
  Place place{folder, out ? *out : folder / kDefaultOutName, {}};
  place.members = place.out / kMembersFolderName;
  std::error_code ec;
  std::filesystem::create_directories(place.members, ec);
  if (ec) {
    console.err << place.members.string() << ": cannot create the folder (" << ec.message()
                << ")\n";
    return kExitDataProblem;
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
  if (!WriteText(place.out / kStateFileName, FormatBuildState(now), console))
    return kExitDataProblem;
  const std::filesystem::path bank_path = place.out / kBankFileName;
  if (failed) {
    console.err << bank_path.string() << ": not written; " << failed << " of "
                << project->members.size() << " members could not be made\n";
    return kExitDataProblem;
  }
  const auto members = ReadMembers(*project, place, console);
  if (!members) return kExitDataProblem;
  const std::vector<uint8_t> bank = BuildBank(*members, PackOptions{});
  if (!WriteOutputs(*project, place, bank, console)) return kExitDataProblem;
  console.out << bank_path.string() << ": " << members->size() << " members (" << converted
              << " converted), " << bank.size() << " bytes; " << runtime::kConfigFileName << " and "
              << runtime::kScoreFileName << " beside it\n";
  return kExitOk;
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

int BuildCommand(const std::filesystem::path& folder,
                 const std::optional<std::filesystem::path>& out, bool allow_errors,
                 Console& console) {
  std::optional<Project> project;
  const int built = Build(folder, out, project, console);
  if (built != kExitOk) return built;
  std::ostringstream findings;
  std::ostream quiet(nullptr);
  Console checker{quiet, console.err};
  const std::filesystem::path bank = BuildFolder(folder, out) / kBankFileName;
  const int checked = CheckBank(bank, ScriptFileName(*project, folder), findings, checker);
  // The playing time is the note of `script check`; the build reports only
  // what would go wrong.
  std::istringstream lines(findings.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": note: ") == std::string::npos) console.err << line << "\n";
  }
  if (checked == kExitOk || allow_errors) return kExitOk;
  console.err << bank.string()
              << ": written, but the player stops on the errors above (--allow-errors passes "
                 "them)\n";
  return kExitDataProblem;
}

int CheckCommand(const std::filesystem::path& target, Console& console) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(target / kProjectFileName, ec))
    return ScriptCheck(target, console);
  // A project folder: its build, made first where a source changed.
  std::ostream quiet(nullptr);
  Console builder{quiet, console.err};
  std::optional<Project> project;
  if (Build(target, std::nullopt, project, builder) != kExitOk) return kExitDataProblem;
  return CheckBank(BuildFolder(target, std::nullopt) / kBankFileName,
                   ScriptFileName(*project, target), console.out, console);
}

}  // namespace introkit::project
