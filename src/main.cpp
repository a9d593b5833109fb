// The entry point of the intro player.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "host/core/exit_codes.h"
#include "host/core/settings.h"
#include "host/native/run.h"
#include "host/native/usage.h"
#include "host/native/window_choice.h"

namespace {

// Under an address-space limit (ulimit -v) the stack cannot grow once the
// heap has taken what is left, and the process would end with SIGSEGV in
// whatever call went deepest, past any handler. So the stack takes its room
// first: about three times what the deepest run has needed.
[[gnu::noinline]] void ReserveStack() {
  constexpr size_t kStackReserve = 512u << 10;
  constexpr size_t kPage = 4096;
  char room[kStackReserve];
  for (size_t at = 0; at < kStackReserve; at += kPage) {
    room[at] = 0;
    // Kept: the writes are not optimised away, each page is really touched.
    asm volatile("" : : "r"(room + at) : "memory");
  }
}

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
  ReserveStack();
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Anywhere outside the program's run (the settings, the machine, a
    // front's last work): the stack is unwound, so the temporary file goes.
    std::fputs("intro: out of memory: the host could not allocate what the run needs\n", stderr);
    return host::kOutOfMemoryExit;
  }
}
