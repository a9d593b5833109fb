// The host's keys to the keyboard's set-1 codes, through the key-name table
// that the scripted input reads too.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace host {

struct Set1Code {
  uint8_t make;
  bool extended;
};

// The code of a host key; none for keys the PC keyboard does not have.
std::optional<Set1Code> Set1CodeOf(SDL_Scancode scancode);

}  // namespace host
