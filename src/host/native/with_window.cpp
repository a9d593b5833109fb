// The window front of a build with SDL2.
#include <SDL_version.h>

#include "host/native/window_choice.h"
#include "host/sdl/window_front.h"

namespace host {

bool WindowBuilt() { return true; }

std::string WindowBuild() {
  SDL_version built;
  // The macro fills in the version of the SDL headers compiled against; the library loaded at run
  // time may be another one.
  SDL_VERSION(&built);
  return "SDL " + std::to_string(built.major) + "." + std::to_string(built.minor) + "." +
         std::to_string(built.patch);
}

std::unique_ptr<Front> OpenWindowFront(const HostSettings& settings, Session& session,
                                       std::string* error) {
  std::unique_ptr<Window> window = Window::Open(settings.window, error);
  // Without a window no front is made, and the session has not been handed to anything yet.
  if (!window) return nullptr;
  return std::make_unique<WindowFront>(settings, std::move(window), session);
}

std::unique_ptr<Front> ReopenWindowFront(std::unique_ptr<Front> previous,
                                         const HostSettings& settings, Session& session) {
  // The cast is unchecked, so `previous` must be non-null and really a WindowFront. The window is
  // taken out before the old front is destroyed, and the old front is gone before the new one is
  // built, so the two fronts never exist together.
  std::unique_ptr<Window> window = static_cast<WindowFront&>(*previous).ReleaseWindow();
  previous.reset();
  return std::make_unique<WindowFront>(settings, std::move(window), session);
}

}  // namespace host
