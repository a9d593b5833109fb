#include "play/changes.h"

#include <algorithm>
#include <set>

#include "file_io.h"
#include "intro/command_table.h"
#include "intro/driver.h"
#include "intro/interpreter.h"
#include "project/build_state.h"
#include "runtime/config.h"
#include "runtime/runtime.h"
#include "script/script_lines.h"

namespace introkit::play {

namespace {

const std::vector<uint8_t>* Find(const Members& members, const std::string& name) {
  const auto at = members.find(name);
  return at == members.end() ? nullptr : &at->second;
}

std::vector<ScriptLine> Lines(const Members& members) {
  const auto* script = Find(members, runtime::UpperCase(intro::kScriptMember));
  return script ? ReadScriptLines(*script) : std::vector<ScriptLine>{};
}

// The members a line of the script uses, by the command table: the members
// its name fields give, the font for the text it shows, the faces for the
// mouths it moves and the face images it draws.
std::set<std::string> UsedMembers(const ScriptLine& line) {
  std::set<std::string> used;
  const std::string text = RunText(line);
  if (text.empty()) return used;
  const intro::CommandRule* rule = intro::FindCommand(text[0]);
  if (!rule) return used;
  for (size_t i = 0; i < rule->field_count; ++i) {
    const intro::FieldRule& field = rule->fields[i];
    if (field.kind == intro::FieldKind::kName)
      used.insert(runtime::UpperCase(intro::FieldText(text, field)));
    if (field.refers == intro::Refers::kFace) used.insert(runtime::UpperCase(intro::kFacesMember));
  }
  if (rule->shows_text) used.insert(runtime::UpperCase(intro::kFontMember));
  if (rule->lip_sync) used.insert(runtime::UpperCase(intro::kFacesMember));
  return used;
}

std::set<std::string> ChangedMembers(const Members& before, const Members& after) {
  std::set<std::string> changed;
  for (const auto& [name, bytes] : after) {
    const auto* old = Find(before, name);
    if (!old || *old != bytes) changed.insert(name);
  }
  for (const auto& [name, bytes] : before) {
    if (!Find(after, name)) changed.insert(name);
  }
  changed.erase(runtime::UpperCase(intro::kScriptMember));
  return changed;
}

}  // namespace

Members ReadBuild(const std::filesystem::path& build_folder) {
  Members members;
  std::error_code ec;
  const std::filesystem::path folder = build_folder / project::kMembersFolderName;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (auto bytes = ReadFile(entry.path(), nullptr))
      members[entry.path().filename().string()] = std::move(*bytes);
  }
  // The configuration and the scores are read from the start.
  for (const char* name : {runtime::kConfigFileName, runtime::kScoreFileName}) {
    if (auto bytes = ReadFile(build_folder / name, nullptr)) members[name] = std::move(*bytes);
  }
  return members;
}

std::optional<uint16_t> FirstChangedLine(const Members& before, const Members& after) {
  const std::vector<ScriptLine> old_lines = Lines(before), lines = Lines(after);
  const size_t stored = std::min(lines.size(), intro::kScriptSlots);
  std::optional<size_t> first;
  for (size_t i = 0; i < stored && !first; ++i) {
    if (i >= old_lines.size() || old_lines[i].text != lines[i].text) first = i;
  }
  // A script cut short plays on from its new last line.
  if (!first && old_lines.size() > lines.size() && stored > 0) first = stored - 1;
  const std::set<std::string> changed = ChangedMembers(before, after);
  if (!changed.empty()) {
    size_t using_one = 0;
    for (; using_one < stored; ++using_one) {
      const std::set<std::string> used = UsedMembers(lines[using_one]);
      if (std::any_of(used.begin(), used.end(),
                      [&](const std::string& name) { return changed.count(name) > 0; }))
        break;
    }
    // A member no line names (the music, the opening picture) plays from
    // the start.
    if (using_one == stored) using_one = 0;
    first = first ? std::min(*first, using_one) : using_one;
  }
  if (!first) return std::nullopt;
  return static_cast<uint16_t>(*first + 1);
}

}  // namespace introkit::play
