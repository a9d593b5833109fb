/*
 * Passes key, stick and pointer events on to the machine's devices. Presses go out at once, while
 * the release of a key known to be down is only marked in held_keys_, and Tick sends it later;
 * without regular Tick calls such keys stay down.
 */
#include "host/core/input_path.h"

#include <algorithm>

#include "host/core/key_names.h"
#include "platform/machine.h"

namespace host {

// Both ends are exact: -32768 gives 0.0 and 32767 gives 1.0.
double PositionOfSdlAxis(int16_t axis) { return (axis + 32768.0) / 65535.0; }
double PositionOfPageAxis(double axis) { return std::clamp((axis + 1.0) / 2.0, 0.0, 1.0); }

void InputPath::Key(uint8_t make, bool extended, bool pressed) {
  if (make == 0) return;
  const uint16_t id = make | (extended ? 0x100 : 0);
  if (pressed) {
    // A repeated press restarts the shortest-press time and cancels a release still waiting. A
    // release with no recorded press skips both branches and is sent at once.
    held_keys_[id] = HeldKey{machine_.now(), false};
  } else if (auto held = held_keys_.find(id); held != held_keys_.end()) {
    held->second.released = true;
    return;  // Tick sends it when its time has come
  }
  machine_.keyboard().KeyEvent(KeyBytes(make, extended, pressed));
}

bool InputPath::PageKey(std::string_view code, bool pressed) {
  const auto key = FindPageKey(code);
  if (!key) return false;
  Key(key->make, key->extended, pressed);
  return true;
}

void InputPath::HoldKey(std::string_view name) {
  const auto key = FindKey(name);
  if (!key) return;
  machine_.keyboard().KeyEvent(KeyBytes(*key, true));
  // Not entered in held_keys_, so Tick repeats this key but never releases it.
  repeating_ = RepeatingKey{key->make, key->extended, machine_.now() + kRepeatDelay};
}

void InputPath::Sticks(const SticksState& state) {
  auto& port = machine_.game_port();
  if (!port.present()) return;
  port.SetStick(0, state.axes[0], state.axes[1]);
  port.SetStick(1, state.axes[2], state.axes[3]);
  port.SetButtons(state.buttons);
}

void InputPath::Pointer(double x, double y, uint8_t buttons) {
  auto& mouse = machine_.mouse();
  if (!mouse.present()) return;
  // The nearest point of the range: its ends at the picture's edges.
  auto scaled = [](double fraction, uint16_t minimum, uint16_t maximum) {
    // Adding 0.5 rounds to nearest: 0.5 in the range 0 to 639 gives 319.5, then 320.
    return static_cast<int>(minimum + std::clamp(fraction, 0.0, 1.0) * (maximum - minimum) + 0.5);
  };
  mouse.Update(scaled(x, mouse.min_x(), mouse.max_x()), scaled(y, mouse.min_y(), mouse.max_y()),
               buttons & 0x03);
}

void InputPath::Tick() {
  const platform::VirtualTime now = machine_.now();
  for (auto it = held_keys_.begin(); it != held_keys_.end();) {
    if (!it->second.released || now < it->second.down_at + kShortestPress) {
      ++it;
      continue;
    }
    machine_.keyboard().KeyEvent(KeyBytes(it->first & 0xFF, it->first & 0x100, false));
    it = held_keys_.erase(it);
  }
  if (repeating_ && now >= repeating_->next) {
    machine_.keyboard().KeyEvent(KeyBytes(repeating_->make, repeating_->extended, true));
    // Counted from the due time, not from now, so a late Tick does not slow the rate.
    repeating_->next += kRepeatInterval;
  }
}

}  // namespace host
