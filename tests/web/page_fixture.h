// The page in headless Chromium: the page's end as its test mode reports
// it, and a fixture that serves the page built by the `web` target from the
// test's own folder (on the static server of support/page_server.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>

#include "e2e/intro_folder.h"
#include "host/core/run_digest.h"
#include "support/page_server.h"

namespace page_test {

namespace fs = std::filesystem;
using e2e::IntroFolder;

inline const fs::path kPage = WEB_PAGE_DIR;

using test_support::FindProgram;
using Server = test_support::PageServer;

struct PageResult {
  std::string title;
  std::vector<std::string> hashes;
  std::string text_screen;
  std::vector<std::string> digest;  // the lines of the run's digest
  std::string error;                // what the page could not load
  std::string timing;               // when the page's first picture came
};

// The text of an element as the page's DOM dump writes it.
inline std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), character);
  }
  return text;
}

// The document of a page in headless Chromium once its timers ran.
inline std::string DumpDom(const IntroFolder& folder, const std::string& url) {
  const std::string chromium = FindProgram("chromium").value_or("chromium");
  const fs::path profile = folder.path() / ".chromium-profile";
  return test_support::RunProcess({chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                                   "--no-first-run", "--user-data-dir=" + profile.string(),
                                   "--virtual-time-budget=120000", "--dump-dom", url},
                                  folder.path())
      .out;
}

// What the page shows once its run is over.
inline PageResult Browse(const IntroFolder& folder, const Server& server,
                         const std::string& query) {
  const std::string dom = DumpDom(folder, server.Url(query));
  PageResult page;
  std::smatch match;
  if (std::regex_search(dom, match, std::regex("<title>([^<]*)</title>"))) {
    page.title = match[1];
  }
  if (std::regex_search(dom, match, std::regex("<pre id=\"frame-hashes\"[^>]*>([^<]*)</pre>"))) {
    std::stringstream lines(match[1].str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) page.hashes.push_back(line);
    }
  }
  if (std::regex_search(dom, match, std::regex("<pre id=\"text-screen\">([^<]*)</pre>"))) {
    page.text_screen = match[1];
  }
  if (std::regex_search(dom, match, std::regex("<pre id=\"error\">([^<]*)</pre>"))) {
    page.error = Unescaped(match[1].str());
  }
  if (std::regex_search(dom, match, std::regex("<pre id=\"digest\"[^>]*>([^<]*)</pre>"))) {
    std::stringstream lines(Unescaped(match[1].str()));
    for (std::string line; std::getline(lines, line);) page.digest.push_back(line);
  }
  if (std::regex_search(dom, match, std::regex("<pre id=\"page-timing\"[^>]*>([^<]*)</pre>"))) {
    page.timing = match[1];
  }
  return page;
}

// The hash the page reports for a captured frame: the digest's, over the
// frame's RGB bytes.
inline std::string FrameHash(const png::RgbImage& image) {
  return host::Hex64(host::Fnv1a64(image.pixels));
}

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPage / "intro.wasm"))
      GTEST_SKIP() << "the web page is not built (cmake --build build --target web)";
    if (!FindProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
    if (!FindProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    // The page and the intro folders are served from the test's own folder.
    for (const char* file : {"index.html", "audio.js", "player.js", "style.css", "intro.js", "intro.wasm"}) {
      fs::copy_file(kPage / file, site_.path() / file);
    }
  }
  // Copies the intro's files into a folder of the site.
  void Publish(const IntroFolder& intro, const std::string& name) {
    fs::create_directory(site_.path() / name);
    for (const char* file : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"}) {
      if (fs::exists(intro.path() / file))
        fs::copy_file(intro.path() / file, site_.path() / name / file);
    }
  }
  IntroFolder site_;
};

}  // namespace page_test
