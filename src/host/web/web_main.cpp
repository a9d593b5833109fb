// The entry point of the player in a web page. The page writes the intro's
// files into the current folder of the in-memory file system and sets the
// host settings as environment variables before it calls main.
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/run_digest.h"
#include "host/core/session.h"
#include "host/core/settings.h"
#include "host/web/web_bridge.h"
#include "host/web/web_front.h"

int main(int argc, char** argv) {
  std::vector<std::string> errors;
  const host::HostSettings settings = host::SettingsFromEnvironment(&errors);
  if (!errors.empty()) {
    std::string lines;
    for (const std::string& error : errors) {
      std::fprintf(stderr, "intro: %s\n", error.c_str());
      lines += error + "\n";
    }
    host::web::RunEnded(2, 0, lines.c_str(), 0, "");
    return 2;
  }
  const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
  host::Session session(settings, "INTRO.EXE", parameters);
  // The test mode shows the run's digest, which is complete before the
  // page hears of the end.
  const bool test_mode = settings.speed == host::HostSettings::Speed::kFast;
  host::DigestFront digest(session.machine());
  host::web::WebFront page(settings, test_mode ? &digest : nullptr);
  session.PaceWith(&page);
  if (test_mode) session.Add(digest);
  session.Add(page);
  return session.Run();
}
