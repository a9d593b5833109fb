// The window's own keys: Alt+Enter and F11 switch fullscreen, F12 takes a
// screenshot. Neither they nor the Alt that starts Alt+Enter reach the
// program. Alt is the program's fire key in many configurations, so its
// press is held back until the next key says what it was: a host key drops
// it, any other key sends it first, and Alt released alone reaches the
// program as a press and a release (the input path holds it for its
// shortest press).
#pragma once

#include <SDL_scancode.h>

#include <optional>
#include <set>
#include <vector>

namespace host {

enum class HostAction { kNone, kToggleFullscreen, kScreenshot };

// What the key's press does for the window; `alt` when an Alt is down.
HostAction HostActionOf(SDL_Scancode code, bool alt);

// A key change for the program.
struct KeyChange {
  SDL_Scancode code;
  bool pressed;
  bool operator==(const KeyChange&) const = default;
};

// Sorts the window's key events into the window's actions and the key
// changes the program gets.
class HostKeys {
 public:
  struct Result {
    HostAction action = HostAction::kNone;
    std::vector<KeyChange> keys;
  };

  // A key event; `repeat` for the keyboard's repeats of a held key, `alt`
  // when an Alt is down (with this one), `focused` when the window has the
  // keyboard (releases the system makes when it takes the keyboard away
  // come without it).
  Result Key(SDL_Scancode code, bool pressed, bool repeat, bool alt, bool focused);
  // The window system took the keyboard or the pointer away (the window
  // lost its focus, or the pointer left it, as it does while a window
  // manager's Alt+Tab holds them): an Alt held back belonged to the window
  // system's shortcut, and is dropped, its release too.
  void TakenAway() {
    if (pending_alt_) swallowed_.insert(*pending_alt_);
    pending_alt_.reset();
  }

 private:
  std::optional<SDL_Scancode> pending_alt_;
  // Keys whose press the program never got: their releases are dropped too.
  std::set<SDL_Scancode> swallowed_;
};

}  // namespace host
