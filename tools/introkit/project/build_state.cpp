/*
 * Hashes a member's recipe and inputs into one hex fingerprint, and turns the map from member
 * names to fingerprints into text and back. RecipeFingerprint feeds a single Fingerprint field by
 * field, so the order of its Add calls is part of the result. A line that ParseBuildState skips
 * simply leaves its member without an entry.
 */
#include "build_state.h"

#include <cstdio>
#include <sstream>

#include "file_io.h"

namespace introkit::project {

void Fingerprint::Byte(uint8_t byte) {
  hash_ ^= byte;
  hash_ *= 0x100000001B3ull;
}

void Fingerprint::Add(std::string_view text) {
  for (char c : text) Byte(static_cast<uint8_t>(c));
  Byte(0);  // so that "ab" + "c" differs from "a" + "bc"
}

// The length goes in first, so bytes moved from the end of one file to the start of the next still
// change the hash.
void Fingerprint::Add(const std::vector<uint8_t>& bytes) {
  Add(std::to_string(bytes.size()));
  for (uint8_t b : bytes) Byte(b);
}

std::string Fingerprint::Hex() const {
  // Sixteen hex digits and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
  return text;
}

std::optional<std::string> RecipeFingerprint(const MemberRecipe& recipe,
                                             const std::vector<std::filesystem::path>& inputs,
                                             const std::filesystem::path& folder,
                                             std::string* error) {
  Fingerprint fingerprint;
  fingerprint.Add(ConversionKey(recipe.conversion));
  fingerprint.Add(recipe.shadow ? "shadow" : "");
  fingerprint.Add(recipe.cut.string());
  fingerprint.Add(recipe.palette.string());
  for (const std::filesystem::path& input : inputs) {
    const auto bytes = ReadFile(input, error);
    if (!bytes) return std::nullopt;
    fingerprint.Add(input.lexically_relative(folder).string());
    fingerprint.Add(*bytes);
  }
  return fingerprint.Hex();
}

BuildState ParseBuildState(std::string_view text) {
  BuildState state;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;  // not ours: the member is made anew
    // Splits at the first tab; a name given twice keeps its last line.
    state[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return state;
}

std::string FormatBuildState(const BuildState& state) {
  std::string text;
  for (const auto& [name, fingerprint] : state) text += name + "\t" + fingerprint + "\n";
  return text;
}

}  // namespace introkit::project
