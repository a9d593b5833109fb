// A classic module's file to the packed module member, as `music from-mod`
// and the studio page make it: read, packed, and loaded as the player
// loads it, with the messages of each refusal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "music/music_mod.h"
#include "music/music_pack.h"

namespace introkit {

struct ModuleConversion {
  std::optional<std::vector<uint8_t>> member;  // none when refused
  std::optional<ClassicModule> module;         // as read, when it could be
  PackReport report;
  // The reading's warnings, then the refusal when there is one; each starts
  // with `name` and a colon.
  std::vector<std::string> problems;
};

ModuleConversion ConvertModule(std::span<const uint8_t> file, const std::string& name);

}  // namespace introkit
