// The entry point of the intro player.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "host/core/exit_codes.h"
#include "host/core/settings.h"
#include "host/native/run.h"
#include "host/native/stack_reserve.h"
#include "host/native/usage.h"
#include "host/native/window_choice.h"

namespace {

int Main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto text = host::InformationRequest(parameters)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  std::vector<std::string> errors;
  host::HostSettings settings = host::SettingsFromEnvironment(&errors, host::WindowBuilt());
  // Every setting that cannot be used, one line each.
  for (const std::string& error : errors) std::fprintf(stderr, "intro: %s\n", error.c_str());
  if (!errors.empty()) return 2;
  return host::RunProgram(settings, argc > 0 ? argv[0] : "intro", parameters);
}

}  // namespace

int main(int argc, char** argv) {
  if (!host::ReserveStack()) {
    std::fputs("intro: out of memory: no room for the stack\n", stderr);
    return host::kOutOfMemoryExit;
  }
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Anywhere outside the program's run (the settings, the machine, a
    // front's last work): the stack is unwound, so the temporary file goes.
    std::fputs("intro: out of memory: the host could not allocate what the run needs\n", stderr);
    return host::kOutOfMemoryExit;
  }
}
