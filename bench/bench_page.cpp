// The web pages in real time: the player page's fast test mode with the
// demo, the studio's test mode with an edited starter line, and the studio
// opening the starter's project folder (built there from its sources), each opened
// three times in headless Chromium and Firefox ESR through the probe page
// (tests/web/probe.html). Prints one line per page and browser:
//   page first frame: BROWSER PAGE: from the start of the page's loading
//     to its first frame on the canvas (median of three), and when its
//     fast run's end was seen
//   page check: the studio's script check of the starter, in the page
//   page size: the player page's wasm and JavaScript, what the studio adds,
//     and both together, uncompressed
// Needs the web target built (build/web) and both browsers; a browser that
// is missing is left out.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "web/probe.h"

namespace {

using namespace page_test;

struct PageCase {
  const char* label;
  const char* page;
  const char* query;
};
constexpr PageCase kPages[] = {{"index.html", "index.html", "test=fast"},
                               {"studio.html", "studio.html", "test=edit&line=13&text=P2"},
                               {"studio.html project", "studio.html", "test=edit&project=project"}};
struct BrowserCase {
  ProbeBrowser browser;
  const char* program;
};
constexpr BrowserCase kBrowsers[] = {{ProbeBrowser::kChromium, "chromium"},
                                     {ProbeBrowser::kFirefox, "firefox-esr"}};

// The pages, and the starter's project folder as `introkit new` and
// `introkit build` make it, with the list of its files the test mode reads.
void Publish(const fs::path& site) {
  for (const auto& entry : fs::directory_iterator(kPage)) {
    fs::copy(entry.path(), site / entry.path().filename(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  test_support::RunProcess({INTROKIT_BINARY, "new", "project"}, site);
  test_support::RunProcess({INTROKIT_BINARY, "build", "project"}, site);
  std::string list;
  for (const auto& entry : fs::recursive_directory_iterator(site / "project")) {
    if (entry.is_regular_file())
      list += entry.path().lexically_relative(site / "project").string() + "\n";
  }
  std::ofstream(site / "project" / "files.txt") << list;
}

}  // namespace

int main() {
  if (!fs::exists(kPage / "studio_kit.wasm")) {
    std::fprintf(stderr,
                 "bench_page: build the web target first (cmake --build build --target web)\n");
    return 1;
  }
  const auto size_of = [](std::initializer_list<const char*> files) {
    uintmax_t bytes = 0;
    for (const char* file : files) bytes += fs::file_size(kPage / file);
    return bytes / 1024.0;
  };
  const double player = size_of({"intro.js", "intro.wasm", "audio.js", "player.js"});
  const double studio = size_of({"studio.js", "studio_png.js", "studio_zip.js", "studio_keep.js", "studio_project.js",
                                 "studio_kit.js", "studio_kit.wasm"});
  std::printf("page size: player %.0f KiB, the studio adds %.0f KiB, together %.0f KiB\n", player,
              studio, player + studio);
  test_support::TempFolder site;
  Publish(site.path());
  Server server(site.path(), site.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    if (!FindProgram(program)) continue;
    for (const auto& [label, page, query] : kPages) {
      std::vector<double> first, done, check;
      for (int run = 0; run < 3; ++run) {
        const ProbeResult result = BrowseWithProbe(browser, site.path(), server, page, query);
        if (!result.reported) {
          std::fprintf(stderr, "bench_page: %s %s gave no report\n", program, label);
          return 1;
        }
        first.push_back(result.first_frame_ms);
        done.push_back(result.done_ms);
        check.push_back(result.check_ms);
      }
      std::sort(first.begin(), first.end());
      std::sort(done.begin(), done.end());
      std::sort(check.begin(), check.end());
      std::printf("page first frame: %s %s: %.0f ms (run ended at %.0f ms)\n", program, label,
                  first[1], done[1]);
      if (check[1] > 0) std::printf("page check: %s %s: %.1f ms\n", program, label, check[1]);
    }
  }
  return 0;
}
