// The one path from a person's input in any front (the window's keys,
// controller and mouse, the page's keys, gamepad and pointer) to the model
// PC: keys through the key table to the keyboard controller, each held at
// least the shortest press; the sticks to the game port; the pointer
// scaled to the range the program set in the mouse driver. The front hands
// its events in as they come; Tick, at each retrace start, sends what is due.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace platform {
class Machine;
}

namespace host {

// A game controller's state: two sticks' axes (x1, y1, x2, y2, each from
// 0.0 at the left or top to 1.0 at the right or bottom) and four buttons.
struct SticksState {
  std::array<double, 4> axes{0.5, 0.5, 0.5, 0.5};
  uint8_t buttons = 0;  // bit 0 button 1 ... bit 3 button 4
};

// An SDL axis (-32768 to 32767) and a page's gamepad axis (-1.0 to 1.0) as
// a position from 0.0 to 1.0.
double PositionOfSdlAxis(int16_t axis);
double PositionOfPageAxis(double axis);

class InputPath {
 public:
  // The window's events reach the machine a retrace at a time, so a quick
  // tap's press and release can arrive together; the program takes its keys
  // on the timer's ticks and would never see it. A key is held at least
  // this long (as a scripted tap is).
  static constexpr platform::VirtualTime kShortestPress = 50 * platform::kNanosecondsPerMillisecond;
  // A key that the host holds down for the person (the Escape of the
  // window's close) repeats as a keyboard's held key does: after half a
  // second, ten times a second. A program that took over the keyboard only
  // after the first make code still sees it.
  static constexpr platform::VirtualTime kRepeatDelay = 500 * platform::kNanosecondsPerMillisecond;
  static constexpr platform::VirtualTime kRepeatInterval =
      100 * platform::kNanosecondsPerMillisecond;

  explicit InputPath(platform::Machine& machine) : machine_(machine) {}

  // A key by its set-1 make code (0: a key the PC keyboard lacks, ignored)
  // went down (again, while held: the host's own repeat) or up.
  void Key(uint8_t make, bool extended, bool pressed);
  // A key of a web page by its KeyboardEvent.code; false when the keyboard
  // has no such key.
  bool PageKey(std::string_view code, bool pressed);
  // Presses a key by its name and keeps it down, repeating, until the run
  // ends (the window's first close holds Escape).
  void HoldKey(std::string_view name);
  // The controller's sticks and buttons, when the program has a joystick.
  void Sticks(const SticksState& state);
  // The pointer over the picture, from (0, 0) at its top left to (1, 1) at
  // its bottom right (clipped to them), in the range the program set;
  // `buttons` bit 0 left, bit 1 right. Nothing when the program has no mouse.
  void Pointer(double x, double y, uint8_t buttons);

  // At every retrace start: releases the keys whose shortest press is over
  // and repeats the held key when due.
  void Tick();

 private:
  struct HeldKey {
    platform::VirtualTime down_at = 0;
    bool released = false;
  };
  struct RepeatingKey {
    uint8_t make = 0;
    bool extended = false;
    platform::VirtualTime next = 0;
  };

  platform::Machine& machine_;
  // Keys down (by make code, 100h added for extended ones).
  std::map<uint16_t, HeldKey> held_keys_;
  std::optional<RepeatingKey> repeating_;
};

}  // namespace host
