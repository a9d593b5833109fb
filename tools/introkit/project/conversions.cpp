/*
 * Lists the files a member is made from and runs the conversion its recipe names. RecipeInputs
 * resolves the recipe against the project folder, and for an animation reads the frames from disk;
 * ConvertMember then dispatches on the conversion and reduces each command's exit code to true or
 * false. Both rely on the shape checks made when the project was parsed, such as a cut sheet being
 * present for images from one sheet.
 */
#include "conversions.h"

#include <algorithm>

#include "anim/anim_commands.h"
#include "file_io.h"
#include "font/font_commands.h"
#include "images/image_commands.h"
#include "images/image_cut.h"
#include "music/music_commands.h"
#include "pcx/pcx_commands.h"

namespace introkit::project {

namespace {

// Only the path's side is lowered, so `extension` must be given in lower case with its dot:
// "A.PNG" matches ".png". The lambda takes unsigned char because tolower is undefined for negative
// values.
bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  std::string found = path.extension().string();
  std::transform(found.begin(), found.end(), found.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return found == extension;
}

// The PNG files of a folder in name order: an animation's frames.
std::optional<std::vector<std::filesystem::path>> FramesOfFolder(
    const std::filesystem::path& folder, std::string* error) {
  std::vector<std::filesystem::path> frames;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && HasExtension(entry.path(), ".png"))
      frames.push_back(entry.path());
  }
  if (ec) {
    *error = folder.string() + ": cannot list the frames (" + ec.message() + ")";
    return std::nullopt;
  }
  if (frames.empty()) {
    *error = folder.string() + ": holds no PNG frames";
    return std::nullopt;
  }
  // Directory iteration has no set order, so the frames are sorted to play the same everywhere.
  // The order is by characters, not numbers: "f10.png" comes before "f2.png".
  std::sort(frames.begin(), frames.end());
  return frames;
}

std::vector<std::filesystem::path> Under(const std::filesystem::path& folder,
                                         const std::vector<std::filesystem::path>& paths) {
  std::vector<std::filesystem::path> joined;
  for (const auto& path : paths) joined.push_back(folder / path);
  return joined;
}

bool CopyFile(const std::filesystem::path& in, const std::filesystem::path& out, Console& console) {
  const auto bytes = ReadInput(in, console);
  if (!bytes) return false;
  std::string error;
  if (WriteFileAtomic(out, *bytes, &error)) return true;
  console.err << error << "\n";
  return false;
}

}  // namespace

std::optional<std::vector<std::filesystem::path>> RecipeInputs(const MemberRecipe& recipe,
                                                               const std::filesystem::path& folder,
                                                               std::string* error) {
  std::vector<std::filesystem::path> inputs;
  if (recipe.conversion == Conversion::kAnimation && recipe.sources.empty()) {
    const std::filesystem::path source = folder / recipe.source;
    std::error_code ec;
    // Anything that is not a folder, a missing path included, is passed on as a single input and
    // left for its reader to judge.
    if (!std::filesystem::is_directory(source, ec)) return std::vector{source};
    return FramesOfFolder(source, error);
  }
  if (recipe.sources.empty())
    inputs.push_back(folder / recipe.source);
  else
    inputs = Under(folder, recipe.sources);
  if (!recipe.cut.empty()) inputs.push_back(folder / recipe.cut);
  if (!recipe.palette.empty()) inputs.push_back(folder / recipe.palette);
  return inputs;
}

bool ConvertMember(const MemberRecipe& recipe, const std::vector<std::filesystem::path>& inputs,
                   const std::filesystem::path& folder, const std::filesystem::path& out,
                   Console& console) {
  const std::filesystem::path source = folder / recipe.source;
  switch (recipe.conversion) {
    case Conversion::kCopy:
      return CopyFile(source, out, console);
    case Conversion::kPcx:
      return PcxFromPng(source, out, ColourChoice{}, console) == kExitOk;
    case Conversion::kImages:
      // An empty list means the one-sheet form, for which CheckMemberShape has already required a
      // cut sheet. Only the list form can have a palette, and it may be left out.
      if (recipe.sources.empty())
        return ImagesCut(source, folder / recipe.cut, out, console) == kExitOk;
      return ImagesFromPng(out, Under(folder, recipe.sources),
                           recipe.palette.empty()
                               ? std::nullopt
                               : std::optional<std::filesystem::path>(folder / recipe.palette),
                           console) == kExitOk;
    case Conversion::kFont:
      if (IsBdf(source)) return FontFromBdf(out, source, recipe.shadow, console) == kExitOk;
      return FontFromPng(out, source, console) == kExitOk;
    case Conversion::kMusic:
      return MusicFromMod(source, out, console) == kExitOk;
    case Conversion::kAnimation:
      // The one conversion that uses `inputs`, since a folder's frames are not in the recipe; the
      // others build their paths from the recipe again.
      return AnimFromPng(out, inputs, ColourChoice{}, console) == kExitOk;
  }
  // Reached only by a value outside the enumeration.
  return false;
}

}  // namespace introkit::project
