#include "host/native/usage.h"

#include "host/native/window_choice.h"

namespace host {

namespace {

#ifndef INTRO_VERSION
#define INTRO_VERSION "unknown"
#endif

constexpr char kUsage[] =
    "usage: intro -RUN\n"
    "Plays the intro from the bank intro.-0 in the current folder, with the\n"
    "configuration TOVAK.CFG when it is there. Without -RUN it ends at once\n"
    "with 255.\n"
    "\n"
    "Exit codes: 0 at the script's end, 10 when the viewer cut it short,\n"
    "203 when the heap ran out, 255 on a fatal error or without -RUN;\n"
    "from the host: 2 for a setting it cannot use (or a window it cannot\n"
    "open when INTRO_HOST=sdl was asked for), 3 when the capture could not\n"
    "be written completely, 4 when the window's display went away, 5 when\n"
    "the computer's memory ran out, and 130, 143 or 129 after SIGINT, SIGTERM\n"
    "or SIGHUP.\n"
    "\n"
    "Host settings from the environment:\n"
    "  INTRO_HOST        sdl or headless\n"
    "  INTRO_SPEED       realtime or fast\n"
    "  INTRO_CAPTURE     a folder to record the run into\n"
    "  INTRO_HEAP_KB     the program's heap in KiB (0 to 576, default 512)\n"
    "  INTRO_START_MODE  the video mode found at start: 3, 12 or 13\n";

std::string VersionText() {
  std::string text = std::string("intro ") + INTRO_VERSION + "\n";
  return text + "window host: " + WindowBuild() + "\n";
}

}  // namespace

std::optional<std::string> InformationRequest(const std::vector<std::string>& parameters) {
  if (parameters.size() != 1) return std::nullopt;
  if (parameters[0] == "--help") return std::string(kUsage);
  if (parameters[0] == "--version") return VersionText();
  return std::nullopt;
}

}  // namespace host
