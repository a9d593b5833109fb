// One member of an intro folder made from its sources by the toolkit's own
// commands, run in-process: the same checks and messages as `introkit pcx
// from-png`, `images cut`, `font from-bdf` and the others.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "project_file.h"

namespace introkit::project {

// Every file the member is made from, in the order the conversion reads
// them, as paths under `folder`. An animation's folder stands for the PNG
// files in it, in name order. nullopt and a message naming the file when a
// folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> RecipeInputs(const MemberRecipe& recipe,
                                                               const std::filesystem::path& folder,
                                                               std::string* error);

// Writes the member made of `inputs` (from RecipeInputs) to `out`. The
// conversion's messages, each naming its source file, go to `console`;
// false when it refused.
bool ConvertMember(const MemberRecipe& recipe, const std::vector<std::filesystem::path>& inputs,
                   const std::filesystem::path& folder, const std::filesystem::path& out,
                   Console& console);

}  // namespace introkit::project
