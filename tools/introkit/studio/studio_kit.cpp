/*
 * Holds an intro's members and configuration in memory and runs the toolkit's bank, script,
 * picture and music code over them. A bank is opened into the member list, members are replaced or
 * added there, and checking and packing both read that list, so each sees the latest edits. The
 * free functions that make member bytes from pictures and modules touch no kit; storing the result
 * is up to the caller. ScriptPalette works the other way, following the kit's script to a
 * picture's colours.
 */
#include "studio/studio_kit.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "intro/command_table.h"
#include "intro/driver.h"
#include "music/music_convert.h"
#include "pcx/pcx_file.h"
#include "runtime/runtime.h"
#include "script/script_check.h"
#include "script/script_lines.h"
#include "sound/music_loader.h"

namespace introkit::studio {

namespace {}  // namespace

// The problems and the members come from two separate passes, so a damaged bank still fills the
// kit with the entries that could be walked. The configuration is left as it was.
std::vector<std::string> StudioKit::OpenBank(std::span<const uint8_t> bank) {
  std::vector<std::string> problems;
  for (const BankProblem& problem : CheckBank(bank)) {
    // As `introkit bank check` names them.
    problems.push_back(std::string(intro::kIntroBankName) + ": " + Printable(problem.member) +
                       " (offset " + std::to_string(problem.offset) + "): " + problem.text);
  }
  members_.clear();
  for (const BankEntry& entry : WalkBank(bank)) {
    if (entry.HeaderCutShort()) continue;
    members_.push_back(Member{entry.Name(), ExpandMember(entry).bytes});
  }
  return problems;
}

// The pointer leads into members_, so OpenBank, or a SetMember that adds a member, can leave it
// dangling. Only the wanted name is put in upper case; the stored one is compared as it is.
const Member* StudioKit::FindMember(std::string_view name) const {
  const std::string wanted = runtime::UpperCase(name);
  for (const Member& member : members_) {
    if (member.name == wanted) return &member;
  }
  return nullptr;
}

std::optional<std::string> StudioKit::SetMember(std::string_view name, std::vector<uint8_t> bytes) {
  const std::string stored = runtime::UpperCase(name);
  // Refusing the name before the search leaves the list untouched on failure.
  if (auto problem = MemberNameProblem(stored)) return problem;
  for (Member& member : members_) {
    if (member.name == stored) {
      member.bytes = std::move(bytes);
      return std::nullopt;
    }
  }
  members_.push_back(Member{stored, std::move(bytes)});
  return std::nullopt;
}

CheckResult StudioKit::Check() const {
  ScriptSource source;
  source.config = config_;
  // The callback captures this kit and hands out copies, so the source must not outlive the kit.
  source.member = [this](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    const Member* member = FindMember(name);
    if (!member) return std::nullopt;
    return member->bytes;
  };
  ScriptReport report = CheckScript(source);
  NameFindings(report.findings, intro::kScriptMember, intro::kIntroBankName);
  return CheckResult{std::move(report.findings), report.retraces};
}

std::vector<uint8_t> StudioKit::Pack() const {
  std::vector<PackMember> pack;
  for (const Member& member : members_) pack.push_back(PackMember{member.name, member.bytes});
  return BuildBank(pack, PackOptions{});
}

std::optional<std::vector<uint8_t>> PcxFromRgba(const std::string& file, uint32_t width,
                                                uint32_t height, std::span<const uint8_t> rgba,
                                                std::string* error) {
  if (rgba.size() != size_t{width} * height * 4) {
    *error = file + ": the picture's pixels do not match its size";
    return std::nullopt;
  }
  png::IndexedImage image{width, height, {}, {}};
  image.pixels.reserve(size_t{width} * height);
  std::map<png::Rgb, uint8_t> index;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const png::Rgb colour{rgba[i], rgba[i + 1], rgba[i + 2]};
    auto found = index.find(colour);
    if (found == index.end()) {
      // Tested only for a colour not seen before: the 256th gets index 255, the last a uint8_t
      // holds, and the 257th is refused.
      if (image.palette.size() == 256) {
        *error = file +
                 ": has more than 256 colours; the page takes pictures of 256 colours "
                 "or fewer (introkit pcx from-png quantises the others)";
        return std::nullopt;
      }
      // The index is the palette's size before the push, so these two steps must stay in this
      // order: the first colour gets 0, the next new one 1.
      found = index.emplace(colour, static_cast<uint8_t>(image.palette.size())).first;
      image.palette.push_back(colour);
    }
    image.pixels.push_back(found->second);
  }
  return PcxFromIndexed(file, image, error);
}

std::optional<std::vector<uint8_t>> PcxFromIndexed(const std::string& file,
                                                   const png::IndexedImage& image,
                                                   std::string* error) {
  auto pcx = EncodePcx(image, error);
  if (!pcx) *error = file + ": " + *error;
  return pcx;
}

std::optional<std::vector<uint8_t>> MusicFromMod(const std::string& file,
                                                 std::span<const uint8_t> bytes,
                                                 std::vector<std::string>* problems) {
  ModuleConversion converted = ConvertModule(bytes, file);
  *problems = std::move(converted.problems);
  return std::move(converted.member);
}

std::string MusicMemberName(const std::string& file) {
  return runtime::UpperCase(sound::PackedMemberName(file));
}

std::vector<png::Rgb> ScriptPalette(const StudioKit& kit) {
  std::vector<png::Rgb> palette;
  if (const Member* script = kit.FindMember(intro::kScriptMember)) {
    for (const ScriptLine& line : ReadScriptLines(script->bytes)) {
      const intro::CommandRule* rule =
          line.text.empty() ? nullptr : intro::FindCommand(line.text[0]);
      if (!rule || rule->command != intro::Command::kShowPicture) continue;
      const Member* picture = kit.FindMember(intro::FieldText(line.text, rule->fields[0]));
      // The palette takes 768 bytes, 256 colours of 3, so a shorter member cannot hold one.
      if (picture && picture->bytes.size() >= 768) return PcxPalette(picture->bytes);
      // Only the first picture command counts: when its member is missing or too short, the grey
      // ramp is used and later pictures are not tried.
      break;
    }
  }
  for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  return palette;
}

}  // namespace introkit::studio
