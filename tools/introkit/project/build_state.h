// What each converted member in a build folder was made from: a fingerprint
// of its recipe and of every source file's bytes, kept in a small text file
// beside the members, so that a build converts only what changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_file.h"

namespace introkit::project {

inline constexpr char kStateFileName[] = "sources.tsv";
inline constexpr char kMembersFolderName[] = "members";

// 64-bit FNV-1a, enough to tell an edited source from the one before.
class Fingerprint {
 public:
  void Add(std::string_view text);
  void Add(const std::vector<uint8_t>& bytes);
  std::string Hex() const;

 private:
  void Byte(uint8_t byte);
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The fingerprint of a member: its conversion and options, and each input's
// name (relative to the project folder) and bytes. nullopt and a message
// naming the file when an input cannot be read.
std::optional<std::string> RecipeFingerprint(const MemberRecipe& recipe,
                                             const std::vector<std::filesystem::path>& inputs,
                                             const std::filesystem::path& folder,
                                             std::string* error);

// The state file's text: one "NAME<TAB>FINGERPRINT" line per member.
using BuildState = std::map<std::string, std::string>;
BuildState ParseBuildState(std::string_view text);
std::string FormatBuildState(const BuildState& state);

}  // namespace introkit::project
