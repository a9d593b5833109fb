/*
 * Splits key events between the window and the program, one event a call. What was decided at a
 * press is remembered until the release: one Alt may be held back, and a set names the keys whose
 * release must be dropped.
 */
#include "host/sdl/host_keys.h"

namespace host {

namespace {

bool IsAlt(SDL_Scancode code) { return code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT; }

}  // namespace

HostAction HostActionOf(SDL_Scancode code, bool alt) {
  if (code == SDL_SCANCODE_F11) return HostAction::kToggleFullscreen;
  if (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))
    return HostAction::kToggleFullscreen;
  if (code == SDL_SCANCODE_F12) return HostAction::kScreenshot;
  return HostAction::kNone;
}

HostKeys::Result HostKeys::Key(SDL_Scancode code, bool pressed, bool repeat, bool alt,
                               bool focused) {
  Result result;
  if (!pressed) {
    // Erasing also forgets the key, so its next press starts afresh.
    if (swallowed_.erase(code)) return result;
    if (pending_alt_ == code) {
      pending_alt_.reset();
      // Alt alone: the program's key, pressed and released.
      if (focused) result.keys = {{code, true}, {code, false}};
      return result;
    }
    result.keys = {{code, false}};
    return result;
  }
  if (const HostAction action = HostActionOf(code, alt); action != HostAction::kNone) {
    // Holding F12 takes one screenshot; its repeats are still kept from the program.
    if (!repeat) result.action = action;
    swallowed_.insert(code);
    // After Alt+Enter both keys are in the set, so neither release gets through, in whichever
    // order they come.
    if (pending_alt_) swallowed_.insert(*pending_alt_);
    pending_alt_.reset();
    return result;
  }
  if (IsAlt(code) && !repeat && !pending_alt_) {
    pending_alt_ = code;
    return result;
  }
  // Repeats of an Alt that is held back or dropped must not reach the program as presses.
  if (IsAlt(code) && (pending_alt_ == code || swallowed_.count(code))) return result;
  if (pending_alt_) result.keys.push_back({*pending_alt_, true});
  pending_alt_.reset();
  result.keys.push_back({code, true});
  return result;
}

}  // namespace host
