// The window's connection to its display. Xlib ends the process (exit 1)
// when the connection to the X server breaks: the server ended, or the
// window manager killed the window's client. With the watch Xlib returns
// instead, and the loss is recorded, so that the run can end through the
// program's own exit (the temporary file removed, the capture finished).
#pragma once

#include <atomic>

struct SDL_Window;
struct _XDisplay;

namespace host {

class DisplayLossWatch {
 public:
  DisplayLossWatch() = default;
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

  // Watches the display that `window` is on (nothing on other video drivers
  // than X11), until Release.
  void Watch(SDL_Window* window);
  // Gives Xlib its own handling back; before SDL closes the display.
  void Release();
  // Whether the connection broke: nothing more can be drawn or read.
  bool lost() const { return lost_.load(std::memory_order_relaxed); }

 private:
  // Set by Xlib on the thread that found the connection broken.
  std::atomic<bool> lost_{false};
  _XDisplay* display_ = nullptr;  // watched, while not released
  int (*previous_io_error_)(_XDisplay*) = nullptr;
};

}  // namespace host
