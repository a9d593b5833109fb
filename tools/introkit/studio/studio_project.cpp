/*
 * Builds a project folder and answers questions about its sources. A PageProject reads the bank
 * and state of the last build when it is made and holds them in memory, so that Build's writes to
 * the same folder do not change them. Build first puts members the page cannot convert into the
 * output folder from that bank, then runs the ordinary project build and keeps the project it
 * returns. ScriptSource and SourceNamed answer from that kept project, so they return an empty
 * path until a build has succeeded. CopyProjectText stands apart and writes a project file for a
 * bank opened without one.
 */
#include "studio/studio_project.h"

#include <algorithm>
#include <sstream>

#include "bank/bank_file.h"
#include "cfg/cfg_commands.h"
#include "file_io.h"
#include "intro/driver.h"
#include "project/build.h"
#include "project/conversions.h"
#include "project/project_paths.h"
#include "runtime/runtime.h"

namespace introkit::studio {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The member as the player expands it from the bank; none when the bank
// lacks it or its stream is broken.
std::optional<std::vector<uint8_t>> MemberOfBank(std::span<const uint8_t> bank,
                                                 const std::string& name) {
  const std::vector<BankEntry> entries = WalkBank(bank);
  const BankEntry* entry = FindMember(entries, name);
  if (!entry || entry->HeaderCutShort()) return std::nullopt;
  Expansion expanded = ExpandMember(*entry);
  // A cut or broken stream counts as no member, so partial bytes do not get into a build.
  if (expanded.cut || !ExplodeProblem(expanded.result).empty()) return std::nullopt;
  return std::move(expanded.bytes);
}

std::filesystem::path BuildFolder(const std::filesystem::path& folder) {
  return folder / project::kDefaultOutName;
}

}  // namespace

bool ConvertsInPage(const project::MemberRecipe& recipe) {
  // Only a font made from a BDF source is left out; a font from another source still converts.
  return !(recipe.conversion == project::Conversion::kFont && project::IsBdf(recipe.source));
}

PageProject::PageProject(std::filesystem::path folder) : folder_(std::move(folder)) {
  const std::filesystem::path last = BuildFolder(folder_);
  // No error is asked for: a folder that was never built is no failure and just leaves last_bank_
  // empty.
  last_bank_ = ReadFile(last / project::kBankFileName, nullptr, kMaxBankFileBytes);
  if (auto state = ReadFile(last / project::kStateFileName, nullptr)) {
    last_state_ = project::ParseBuildState(
        std::string_view(reinterpret_cast<const char*>(state->data()), state->size()));
  }
}

// Each member the page cannot convert goes into the page's build folder as
// the folder's last build made it, with the fingerprint of its sources as
// they are now, so that the build keeps it as one it made itself.
std::vector<std::string> PageProject::TakeFromLastBuild(const project::Project& project) {
  std::vector<std::string> notes;
  const std::filesystem::path out = BuildFolder(folder_);
  const std::filesystem::path members = out / project::kMembersFolderName;
  const std::filesystem::path last_bank = out / project::kBankFileName;
  if (project::PrepareOutputFolders(out, false, members)) return notes;  // the build says why
  const std::filesystem::path state_file = out / project::kStateFileName;
  // The state is read again from disk, not taken from last_state_, so that fingerprints saved by
  // builds since the folder was opened are kept.
  const auto state_bytes = ReadFile(state_file, nullptr);
  project::BuildState state =
      state_bytes ? project::ParseBuildState(std::string_view(
                        reinterpret_cast<const char*>(state_bytes->data()), state_bytes->size()))
                  : project::BuildState{};
  for (const project::MemberRecipe& recipe : project.members) {
    if (ConvertsInPage(recipe)) continue;
    const std::string source = (folder_ / recipe.source).string();
    std::optional<std::vector<uint8_t>> member;
    if (last_bank_) member = MemberOfBank(*last_bank_, recipe.name);
    if (!member) continue;  // the conversion refuses it, naming its source
    std::string error;
    const auto inputs = project::RecipeInputs(recipe, folder_, &error);
    const auto fingerprint =
        inputs ? project::RecipeFingerprint(recipe, *inputs, folder_, &error) : std::nullopt;
    // The member's file is written before its fingerprint enters the state, so a failed write does
    // not record the member as up to date.
    if (!fingerprint || !WriteFileAtomic(members / recipe.name, *member, &error)) continue;
    state[recipe.name] = *fingerprint;
    std::string note = source + ": member " + recipe.name + " taken from " + last_bank.string() +
                       ", the folder's last build (the page cannot convert this font: FreeType "
                       "is not in the page)";
    // last_state_ was read together with last_bank_, so it tells which sources those bytes came
    // from. No entry, or another fingerprint, means the member may not match the present source.
    const auto before = last_state_.find(recipe.name);
    if (before == last_state_.end() || before->second != *fingerprint)
      note += "; the source differs from the one that build was made from";
    notes.push_back(note);
  }
  const std::string text = project::FormatBuildState(state);
  std::string error;
  WriteFileAtomic(state_file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  &error);
  return notes;
}

ProjectBuild PageProject::Build() {
  ProjectBuild result;
  // This first read is only for the recipes. Its messages go to streams that are dropped, or a
  // broken intro.toml would be reported twice.
  std::ostringstream quiet_out, quiet_err;
  Console quiet{quiet_out, quiet_err};
  std::vector<std::string> notes;
  // The build reads intro.toml again and reports its problems.
  if (auto project = project::ReadProject(folder_, quiet)) notes = TakeFromLastBuild(*project);
  std::ostringstream out, err;
  Console console{out, err};
  auto built = project::BuildProject(folder_, std::nullopt, console);
  result.problems = Lines(err.str());
  // The notes follow the build's own problems and are listed even when the build succeeds, so a
  // list that is not empty does not mean failure.
  result.problems.insert(result.problems.end(), notes.begin(), notes.end());
  const std::vector<std::string> reports = Lines(out.str());
  if (!reports.empty()) result.report = reports.back();
  result.built = built.has_value();
  // A failed build leaves the project of the last good one in place, so the lookups below go on
  // working from its recipes.
  if (built) project_ = std::move(built->project);
  return result;
}

std::filesystem::path PageProject::ScriptSource() const {
  if (!project_) return {};
  for (const project::MemberRecipe& recipe : project_->members) {
    // Only a copied script has a source with the same bytes as the member; one made by another
    // conversion gives an empty path.
    if (recipe.name == runtime::UpperCase(intro::kScriptMember) &&
        recipe.conversion == project::Conversion::kCopy)
      return folder_ / recipe.source;
  }
  return {};
}

std::filesystem::path PageProject::SourceNamed(std::string_view file_name) const {
  if (!project_) return {};
  for (const project::MemberRecipe& recipe : project_->members) {
    std::string error;
    const auto inputs = project::RecipeInputs(recipe, folder_, &error);
    // A recipe whose inputs cannot be listed is passed over, so the others can still match.
    if (!inputs) continue;
    for (const std::filesystem::path& input : *inputs) {
      // Case is ignored, and the first match in recipe order wins when two folders hold files of
      // the same name.
      if (Lower(input.filename().string()) == Lower(file_name)) return input;
    }
  }
  return {};
}

std::string CopiedFileName(std::string_view member) { return Lower(member); }

std::string CopyProjectText(const std::vector<std::string>& member_files,
                            std::optional<std::span<const uint8_t>> config, bool scores) {
  std::ostringstream text;
  text << "# The bank's members, each copied as it is from the file of its name.\n";
  if (scores) text << "scores = \"" << kCopiedScoresFile << "\"\n";
  if (config) {
    text << "\n[config]\n";
    for (const ConfigField& field : kConfigFields) {
      uint32_t value = 0;
      for (size_t i = 0; i < field.bytes; ++i) {
        // Fields are little-endian: the bytes 0x34 0x12 give 0x1234, written as 4660. Bytes past
        // the end of a short configuration count as 0, so each field still gets a line.
        if (field.offset + i < config->size())
          value |= uint32_t{(*config)[field.offset + i]} << (8 * i);
      }
      text << field.name << " = " << value << "\n";
    }
    text << "ControlKeys = [";
    for (size_t i = 0; i < runtime::Config::kControlKeyCount; ++i) {
      const size_t at = kControlKeysOffset + i;
      // Converted to unsigned because a stream would print a uint8_t as a character, not a number.
      text << (i ? ", " : "") << (at < config->size() ? unsigned{(*config)[at]} : 0u);
    }
    text << "]\n";
  }
  for (const std::string& file : member_files) {
    text << "\n[[member]]\nname = \"" << file << "\"\nsource = \"" << file
         << "\"\nconvert = \"copy\"\n";
  }
  return text.str();
}

}  // namespace introkit::studio
