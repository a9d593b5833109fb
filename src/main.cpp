// The entry point of the intro player.
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/settings.h"
#include "host/native/run.h"
#include "host/native/usage.h"
#include "host/native/window_choice.h"

int main(int argc, char** argv) {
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
