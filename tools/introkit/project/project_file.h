// intro.toml, the project file of an intro folder: which members the bank
// holds, in order, each with its source file and how it is converted; the
// configuration record's fields; and the score file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cfg/cfg_commands.h"

namespace introkit::project {

inline constexpr char kProjectFileName[] = "intro.toml";

enum class Conversion {
  kCopy,       // the source as it is
  kPcx,        // an indexed PNG to a PCX picture
  kImages,     // a PNG sheet cut by a cut sheet, or PNGs one per entry, to an image set
  kFont,       // a PNG sheet of 16x16 cells or a BDF font to a font
  kMusic,      // a classic four-channel module to the packed module
  kAnimation,  // a folder of PNG frames (or a list of them) to an animation
};

// The name of each conversion in intro.toml's `convert` key.
struct ConversionName {
  Conversion conversion;
  const char* name;
};
inline constexpr ConversionName kConversionNames[] = {
    {Conversion::kCopy, "copy"}, {Conversion::kPcx, "pcx"},     {Conversion::kImages, "images"},
    {Conversion::kFont, "font"}, {Conversion::kMusic, "music"}, {Conversion::kAnimation, "anim"},
};
const char* ConversionKey(Conversion conversion);

// A font source is a BDF font when its name ends in ".bdf" (in any case);
// otherwise it is a PNG sheet.
bool IsBdf(const std::filesystem::path& source);

struct MemberRecipe {
  std::string name;  // as stored in the bank: upper case
  Conversion conversion = Conversion::kCopy;
  std::filesystem::path source;                // relative to the project folder
  std::vector<std::filesystem::path> sources;  // images or anim: the files in order, for `source`
  std::filesystem::path cut;                   // images from a sheet: the cut sheet
  std::filesystem::path palette;               // images from PNGs: the picture to map onto
  bool shadow = false;                         // font from BDF: a shadow in colour 253
  size_t line = 0;                             // of the [[member]] header in intro.toml
};

struct Project {
  std::vector<MemberRecipe> members;            // in bank order
  ConfigSettings config;                        // TOVAK.CFG; fields not given are 0
  std::optional<std::filesystem::path> scores;  // TOVAK.TOP's source; none: 100 zero bytes
};

// Reads the project from intro.toml's text. nullopt when it is refused; then
// `errors` holds one message per problem, each "FILE:LINE: text" with FILE
// being `file_name`.
std::optional<Project> ParseProject(std::string_view text, const std::string& file_name,
                                    std::vector<std::string>* errors);

}  // namespace introkit::project
