// The window host over one run: at every retrace start it shows what the
// card shows when that changed and hands the window's events to the
// machine; F12 saves a screenshot. Closing the window is the viewer's early
// end: the first close presses Escape for the program (its next wait fades
// and ends with 10), a second one ends the run at once through the
// program's own exit with 10. A run that ends in text mode keeps its window
// until a key is pressed or the window is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>

#include "host/audio_output.h"
#include "host/pacer.h"
#include "host/screen_image.h"
#include "host/window.h"
#include "host/window_settings.h"

namespace platform {
class Machine;
}
namespace intro {
class System;
}

namespace host {

class WindowHost : public WindowListener {
 public:
  static constexpr uint8_t kEarlyEndExit = 10;
  // The window's events reach the machine a retrace at a time, so a quick
  // tap's press and release can arrive together; the program takes its keys
  // on the timer's ticks and would never see it. A key is held at least
  // this long (as a scripted tap is).
  static constexpr platform::VirtualTime kShortestPress = 50 * platform::kNanosecondsPerMillisecond;

  // `pacer` (none in a fast run) says when a sound is due to be heard.
  WindowHost(const WindowSettings& settings, std::unique_ptr<Window> window,
             platform::Machine& machine, intro::System& system, const Pacer* pacer);

  // At every retrace start, after the pacing.
  void OnRetrace();
  // The bytes the card played, the first at virtual time `when`.
  void OnAudio(platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes);
  // After the run: shows the final screen, and holds a text screen.
  void OnRunEnd();

  const Window& window() const { return *window_; }

  void OnClose() override;
  void OnScreenshot() override;
  void OnKey(uint8_t make, bool extended, bool pressed) override;
  void OnMouse(double x, double y, uint8_t buttons) override;

 private:
  enum class Shown { kNothing, kGraphics, kText, kBlank };
  // Shows the screen when it changed or another kind of screen was shown.
  void ShowScreen();
  // The controller's sticks and buttons to the game port.
  void PassJoystick();
  // Releases the keys whose shortest press is over.
  void ReleaseHeldKeys();
  IndexedPicture CurrentPicture() const;

  WindowSettings settings_;
  std::unique_ptr<Window> window_;
  platform::Machine& machine_;
  intro::System& system_;
  const Pacer* pacer_;
  std::unique_ptr<AudioOutput> audio_;
  bool audio_failed_ = false;
  GraphicsImage graphics_;
  TextImage text_;
  Shown shown_ = Shown::kNothing;
  // Keys down (by make code, 100h added for extended ones): when they went
  // down, and whether their release is waiting for the shortest press.
  struct HeldKey {
    platform::VirtualTime down_at = 0;
    bool released = false;
  };
  std::map<uint16_t, HeldKey> held_keys_;
  int closes_ = 0;
  bool running_ = true;
  bool key_after_run_ = false;
};

// Opens the window for a run; none, with a line on standard error, when no
// window can be opened (the run goes on headless).
std::unique_ptr<WindowHost> OpenWindowHost(const WindowSettings& settings,
                                           platform::Machine& machine, intro::System& system,
                                           const Pacer* pacer);

}  // namespace host
