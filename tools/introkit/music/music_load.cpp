/*
 * Loads the member into a new renderer on each call and hands back the loader's error text.
 */
#include "music/music_load.h"

#include "sound/offline_renderer.h"

namespace introkit {

std::optional<std::string> PlayerLoadProblem(std::span<const uint8_t> member) {
  sound::OfflineRenderer renderer;
  std::string error;
  if (renderer.Load(member, &error)) return std::nullopt;
  return error;
}

}  // namespace introkit
