// A page in a headless browser that runs in real time: the probe page
// (tests/web/probe.html) opens the page in a frame and sends what its test
// mode shows, and when its first frame came, to the report server, from
// where the test reads it. Firefox ESR has no other way (no DOM dump);
// Chromium's DOM dump runs on virtual time, which says nothing of speed.
#pragma once

#include "web/page_fixture.h"

namespace page_test {

// The server that also takes the probe's reports.
inline constexpr char kReportServer[] = WEB_TEST_DIR "/report_server.py";

enum class ProbeBrowser { kChromium, kFirefox };

struct ProbeResult {
  bool reported = false;      // the page's run ended and the probe sent its report
  double first_frame_ms = 0;  // from the start of the page's loading
  double done_ms = 0;         // when the run's end was seen
  std::string title;
  std::vector<std::string> findings;
  std::vector<std::string> hashes;
  std::string bank;                   // the studio's, with show=bank
  std::vector<std::string> problems;  // what the studio refused
  double check_ms = 0;                // the studio's last check
};

inline std::vector<std::string> ReportLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::stringstream in(test_support::ReadText(file));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> BrowserCommand(ProbeBrowser browser, const fs::path& site) {
  if (browser == ProbeBrowser::kFirefox) {
    const fs::path profile = site / ".firefox-profile";
    fs::create_directories(profile);
    return {FindProgram("firefox-esr").value_or("firefox-esr"), "--headless", "--no-remote",
            "--profile", profile.string()};
  }
  const fs::path profile = site / ".chromium-probe-profile";
  return {FindProgram("chromium").value_or("chromium"),
          "--headless=new",
          "--no-sandbox",
          "--disable-gpu",
          "--no-first-run",
          "--user-data-dir=" + profile.string()};
}

// Opens `page`?`query` of a report server's site in the browser and waits
// for the probe's report. A page that never ends is given two minutes, so
// that a hang fails the test instead of stalling the suite.
inline ProbeResult BrowseWithProbe(ProbeBrowser browser, const fs::path& site, const Server& server,
                                   const std::string& page, const std::string& query) {
  for (const char* part :
       {"title", "findings", "frame-hashes", "bank", "problems", "check-ms", "first-frame", "done"})
    fs::remove(site / (std::string(".report-") + part));
  fs::copy_file(WEB_TEST_DIR "/probe.html", site / "probe.html",
                fs::copy_options::overwrite_existing);
  std::string url = server.Url("page=" + page + "&query=", "probe.html");
  for (unsigned char c : query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    url += std::isalnum(c) ? std::string(1, static_cast<char>(c))
                           : std::string{'%', kHex[c >> 4], kHex[c & 15]};
  }
  std::vector<std::string> argv = BrowserCommand(browser, site);
  argv.push_back(url);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Its own process group, so that its content processes end with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ProbeResult result;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (pid > 0 && !fs::exists(site / ".report-done") &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (pid > 0) {
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  result.reported = fs::exists(site / ".report-done");
  result.title = test_support::ReadText(site / ".report-title");
  result.findings = ReportLines(site / ".report-findings");
  result.hashes = ReportLines(site / ".report-frame-hashes");
  result.bank = test_support::ReadText(site / ".report-bank");
  result.problems = ReportLines(site / ".report-problems");
  result.check_ms = std::atof(test_support::ReadText(site / ".report-check-ms").c_str());
  result.first_frame_ms = std::atof(test_support::ReadText(site / ".report-first-frame").c_str());
  result.done_ms = std::atof(test_support::ReadText(site / ".report-done").c_str());
  return result;
}

}  // namespace page_test
