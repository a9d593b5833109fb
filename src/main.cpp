// The entry point of the intro player.
#include <cstdio>
#include <string>
#include <vector>

#include "host/run.h"
#include "host/settings.h"

int main(int argc, char** argv) {
  std::string error;
  host::HostSettings settings = host::SettingsFromEnvironment(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "intro: %s\n", error.c_str());
    return 2;
  }
  std::vector<std::string> parameters(argv + 1, argv + argc);
  return host::RunProgram(settings, argc > 0 ? argv[0] : "intro", parameters);
}
