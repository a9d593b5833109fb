// The window of the SDL host: shows indexed pictures scaled into the window
// (host/core/settings.h says how), and hands the person's actions to a
// listener: closing, the screenshot key, keys as set-1 codes, the mouse.
// The host's own keys, Alt+Enter and F11 (fullscreen) and F12 (screenshot),
// are handled here and not passed on (host_keys.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/core/settings.h"
#include "media/picture.h"

namespace host {

class WindowListener {
 public:
  virtual ~WindowListener() = default;
  virtual void OnClose() = 0;
  virtual void OnScreenshot() = 0;
  // A key went down (again, while held: the keyboard repeats) or up.
  // `make` is its set-1 make code, 0 for a key the PC keyboard does not
  // have; `extended` keys are sent after E0h.
  virtual void OnKey(uint8_t make, bool extended, bool pressed) = 0;
  // The pointer over the picture, from (0, 0) at its top left to (1, 1)
  // at its bottom right; `buttons` bit 0 left, bit 1 right.
  virtual void OnMouse(double x, double y, uint8_t buttons) = 0;
};

// The first game controller or joystick: its first stick's axes and two
// buttons, and a second stick's axes and buttons as 3 and 4.
struct JoystickState {
  std::array<int16_t, 4> axes{};  // x1, y1, x2, y2, -32768..32767
  std::array<bool, 4> buttons{};  // 1 to 4
};

class Window {
 public:
  // Opens the window; none when SDL cannot open a display (`error` says why).
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
  virtual ~Window() = default;

  // Shows the picture now (it is kept, to be shown again when the window
  // is resized or uncovered).
  virtual void Show(const media::IndexedPicture& picture) = 0;
  // Handles the events that are waiting.
  virtual void Pump(WindowListener& listener) = 0;
  // Waits up to `timeout_ms` for events, then handles them.
  virtual void WaitEvents(WindowListener& listener, int timeout_ms) = 0;

  // Names the window (UTF-8).
  virtual void SetTitle(const std::string& title) = 0;

  // The time the first picture was shown (steady clock, ns), 0 before it.
  virtual int64_t first_show_time() const = 0;
  // Opens the first game controller or joystick, if one is connected.
  virtual void OpenJoystick() = 0;
  // Whether one was connected when OpenJoystick ran, and its state as of
  // the last Pump. (A window always has the pointer.)
  virtual bool has_joystick() const = 0;
  virtual JoystickState joystick() const = 0;
  // Whether the connection to the display broke (the X server ended, the
  // window manager killed the window): the window then shows and reads
  // nothing more.
  virtual bool display_lost() const = 0;
};

}  // namespace host
