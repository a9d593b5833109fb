// The entry point of the intro player.
#include <cstdio>
#include <string>
#include <vector>

#include "host/run.h"
#include "host/settings.h"
#include "host/usage.h"

int main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto text = host::InformationRequest(parameters)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  std::string error;
  host::HostSettings settings = host::SettingsFromEnvironment(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "intro: %s\n", error.c_str());
    return 2;
  }
  return host::RunProgram(settings, argc > 0 ? argv[0] : "intro", parameters);
}
