// The window front over one run: it shows what the card shows whenever
// that changed, plays the card's sound, and hands the window's events to
// the core's input path; F12 saves a screenshot. Closing the window is the
// viewer's early end: the first close holds Escape down for the program
// (its next wait fades and ends with 10), a second one asks the run to stop
// with 10. A run that ends in text mode keeps its window until a key is
// pressed, the window is closed or a stop is asked (a signal). When the
// window's display goes away, the run ends with the host's code for it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/core/front.h"
#include "host/core/session.h"
#include "host/sdl/audio_output.h"
#include "host/sdl/window.h"

namespace host {

class WindowFront : public Front, private WindowListener {
 public:
  static constexpr uint8_t kEarlyEndExit = 10;

  WindowFront(const HostSettings& settings, std::unique_ptr<Window> window, Session& session);

  FrontDevices devices() const override;
  void OnStart(const FrameSampler& screen, const RunStart& start) override;
  void OnFrame(const FrameSampler& screen, bool changed, uint64_t retrace,
               platform::VirtualTime when) override;
  void TakeInput(InputPath& input, StopRequest& stop) override;
  void OnAudio(platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) override;
  void OnRunEnd(RunEnd& end) override;
  void Hold(const FrameSampler& screen, StopRequest& stop) override;
  bool Idle(int timeout_ms) override;

  // The window, for the front of the next run (it stays open); this front
  // is done with.
  std::unique_ptr<Window> ReleaseWindow() { return std::move(window_); }

  const Window& window() const { return *window_; }

 private:
  void OnClose() override;
  void OnScreenshot() override;
  void OnKey(uint8_t make, bool extended, bool pressed) override;
  void OnMouse(double x, double y, uint8_t buttons) override;
  void WriteStats() const;
  // Asks the run to end once the window's display is gone; whether it is.
  bool EndedByLostDisplay(StopRequest& stop);
  // With INTRO_TITLE: the name, the script line playing and the run's time.
  void ShowTitle();

  WindowSettings settings_;
  std::unique_ptr<Window> window_;
  Session& session_;
  std::unique_ptr<AudioOutput> audio_;
  bool audio_failed_ = false;
  const FrameSampler* screen_ = nullptr;  // the last sample shown
  int closes_ = 0;
  bool running_ = true;
  bool key_after_run_ = false;
  bool display_loss_told_ = false;
  std::string title_;  // as last set
};

}  // namespace host
