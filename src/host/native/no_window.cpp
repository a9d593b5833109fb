// A build without SDL2: runs are headless.
#include "host/native/window_choice.h"

namespace host {

bool WindowBuilt() { return false; }

std::string WindowBuild() { return "none (built without SDL2; runs are headless)"; }

// Writes the reason unconditionally, so `error` must not be null.
std::unique_ptr<Front> OpenWindowFront(const HostSettings&, Session&, std::string* error) {
  *error = "this build has no window host";
  return nullptr;
}

// The front passed in is owned by the parameter, so it is destroyed with the call, not handed
// back.
std::unique_ptr<Front> ReopenWindowFront(std::unique_ptr<Front>, const HostSettings&, Session&) {
  return nullptr;
}

}  // namespace host
