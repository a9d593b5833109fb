/*
 * Takes a module file through reading, packing and a trial load, stopping at the first step that
 * refuses it. What earlier steps produced stays in the result.
 */
#include "music/music_convert.h"

#include "music/music_load.h"

namespace introkit {

ModuleConversion ConvertModule(std::span<const uint8_t> file, const std::string& name) {
  ModuleConversion conversion;
  ModReadResult read = ReadClassicModule(file);
  if (!read.module) {
    conversion.problems.push_back(name + ": " + read.error);
    return conversion;
  }
  for (const std::string& warning : read.warnings)
    conversion.problems.push_back(name + ": " + warning);
  conversion.module = std::move(read.module);
  PackResult packed = PackModule(*conversion.module);
  conversion.report = std::move(packed.report);
  if (!packed.member) {
    conversion.problems.push_back(name + ": refused: " + packed.error);
    return conversion;
  }
  // The trial runs on the packed bytes themselves, and member is set only after it passes.
  if (const auto problem = PlayerLoadProblem(*packed.member)) {
    conversion.problems.push_back(name + ": refused: the player cannot load it: " + *problem);
    return conversion;
  }
  conversion.member = std::move(packed.member);
  return conversion;
}

}  // namespace introkit
