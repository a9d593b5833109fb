#include "host/sdl/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host {

namespace {

// Xlib's own handler prints a line of its own; the window front says what
// happened, once.
int QuietIoError(Display*) { return 0; }

void RecordLoss(Display*, void* watch_flag) {
  static_cast<std::atomic<bool>*>(watch_flag)->store(true, std::memory_order_relaxed);
}

}  // namespace

void DisplayLossWatch::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  previous_io_error_ = XSetIOErrorHandler(QuietIoError);
  XSetIOErrorExitHandler(display_, RecordLoss, &lost_);
}

void DisplayLossWatch::Release() {
  if (!display_) return;
  XSetIOErrorExitHandler(display_, nullptr, nullptr);  // Xlib's default again
  XSetIOErrorHandler(previous_io_error_);
  display_ = nullptr;
}

}  // namespace host
