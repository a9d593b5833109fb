// The studio page in headless Chromium and Firefox ESR: its test mode edits
// a line of the starter in the page, checks it with the toolkit compiled
// for the page and plays it with the page's player. What it shows is
// compared with the native toolkit and player on the same edit of
// `introkit new`'s starter.
#include "web/probe.h"

namespace {

using namespace page_test;

class StudioPage : public WebPage {
 protected:
  void SetUp() override {
    WebPage::SetUp();
    if (IsSkipped()) return;
    for (const char* file :
         {"studio.html", "studio.js", "studio_png.js", "studio_zip.js", "studio_keep.js",
          "studio_project.js", "studio.css", "studio_kit.js", "studio_kit.wasm"}) {
      fs::copy_file(kPage / file, site_.path() / file);
    }
    fs::copy(kPage / "starter", site_.path() / "starter", fs::copy_options::recursive);
  }
};

std::string UrlEncoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ExpectedHashes(const e2e::RunResult& run) {
  std::vector<std::string> hashes;
  for (const e2e::Frame& frame : run.capture.frames)
    hashes.push_back(FrameHash(run.capture.Image(frame.file)));
  return hashes;
}

enum class Browser { kChromium, kFirefox };
struct BrowserName {
  Browser browser;
  const char* program;
};
constexpr BrowserName kBrowsers[] = {{Browser::kChromium, "chromium"},
                                     {Browser::kFirefox, "firefox-esr"}};

struct StudioResult {
  std::string title;
  std::vector<std::string> findings;
  std::vector<std::string> hashes;    // of each distinct frame
  std::string bank;                   // in base64, with show=bank
  std::vector<std::string> problems;  // what the page refused to add
};

std::vector<uint8_t> FromBase64(const std::string& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t digit = kDigits.find(c);
    if (digit == std::string::npos) continue;  // padding and line breaks
    bits = (bits << 6) | static_cast<uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return bytes;
}

// A zip the page gave unpacked into `into` by Python's zipfile, which
// checks every entry's CRC; its entries' names, sorted.
std::string Unzip(const std::string& base64, const fs::path& into) {
  fs::create_directories(into);
  {
    std::ofstream out(into / "unpacking.zip", std::ios::binary);
    const std::vector<uint8_t> bytes = FromBase64(base64);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const auto unzip = test_support::RunProcess({FindProgram("python3").value_or("python3"), "-c",
                                               "import os, sys, zipfile\n"
                                               "z = zipfile.ZipFile('unpacking.zip')\n"
                                               "bad = z.testzip()\n"
                                               "z.extractall()\n"
                                               "os.remove('unpacking.zip')\n"
                                               "sys.exit(bad or print(*sorted(z.namelist())))"},
                                              into);
  EXPECT_EQ(unzip.exit_code, 0) << unzip.err;
  return unzip.out;
}

// The text of the first element that starts with `opening` in the dump,
// its inner elements' tags left out (found by hand: the bank is too long
// for std::regex, which recurses per character).
std::string ElementText(const std::string& dom, const std::string& opening) {
  const size_t at = dom.find(opening);
  if (at == std::string::npos) return "";
  const std::string tag = opening.substr(1, opening.find_first_of(" >") - 1);
  const size_t start = dom.find('>', at);
  const size_t end = dom.find("</" + tag + ">", start);
  if (start == std::string::npos || end == std::string::npos) return "";
  std::string text;
  bool in_tag = false;
  for (size_t i = start + 1; i < end; ++i) {
    if (dom[i] == '<' || dom[i] == '>')
      in_tag = dom[i] == '<';
    else if (!in_tag)
      text.push_back(dom[i]);
  }
  return text;
}

// What the studio's test mode shows at its end, in either browser.
StudioResult BrowseStudio(Browser browser, const IntroFolder& site, const Server& server,
                          const std::string& query) {
  StudioResult result;
  if (browser == Browser::kFirefox) {
    const ProbeResult firefox =
        BrowseWithProbe(ProbeBrowser::kFirefox, site.path(), server, "studio.html", query);
    return StudioResult{firefox.title, firefox.findings, firefox.hashes, firefox.bank,
                        firefox.problems};
  }
  const std::string dom = DumpDom(site, server.Url(query, "studio.html"));
  result.title = Unescaped(ElementText(dom, "<title>"));
  result.findings = Lines(Unescaped(ElementText(dom, "<pre id=\"findings\"")));
  result.hashes = Lines(ElementText(dom, "<pre id=\"frame-hashes\""));
  result.bank = ElementText(dom, "<pre id=\"bank\"");
  result.problems = Lines(Unescaped(ElementText(dom, "<pre id=\"problems\"")));
  return result;
}

// The native side: the starter with `text` on line `line`, built by
// `introkit build` into the folder itself, its check's warnings and errors,
// and its headless run (from line `at` when it is not 0).
struct NativeEdit {
  std::vector<std::string> findings;
  e2e::RunResult run;
};

NativeEdit EditStarterNatively(IntroFolder& intro, size_t line, const std::string& text,
                               size_t at) {
  intro.Kit({"new", "project"});
  const fs::path script = intro.path() / "project" / "intro.dlg";
  std::vector<std::string> lines = Lines(test_support::ReadText(script));
  lines.at(line - 1) = text;
  std::string edited;
  for (const std::string& l : lines) edited += l + "\n";
  intro.folder().Write("project/intro.dlg", edited);
  // A bank the player stops on is written all the same.
  test_support::RunProcess({INTROKIT_BINARY, "build", "project", "."}, intro.path());
  const auto check =
      test_support::RunProcess({INTROKIT_BINARY, "script", "check", "intro.-0"}, intro.path());
  NativeEdit native;
  for (const std::string& finding : Lines(check.out)) {
    if (finding.find(": note: ") == std::string::npos) native.findings.push_back(finding);
  }
  std::map<std::string, std::string> from;
  if (at) from["INTRO_START_LINE"] = std::to_string(at);
  native.run = intro.Run({"-RUN"}, from);
  return native;
}

struct EditCase {
  const char* name;
  size_t line;
  const char* text;
  size_t at;  // the line the run is shown from; 0: the start
  int exit_code;
  size_t findings;
};

// Line 13 of the starter is a pause between two face images.
const EditCase kEdits[] = {
    {"a longer pause", 13, "P2", 0, 0, 0},
    {"a longer pause, played from its line", 13, "P2", 13, 0, 0},
    {"a picture the bank lacks", 13, "S[missing.pcx ]", 0, 255, 1},
};

TEST_F(StudioPage, AnEditedLineIsCheckedAndPlayedAsTheToolkitAndThePlayerDo) {
  Server server(site_.path(), site_.path(), kReportServer);
  ASSERT_NE(server.port(), 0);
  for (const EditCase& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    IntroFolder intro;
    const NativeEdit native = EditStarterNatively(intro, edit.line, edit.text, edit.at);
    ASSERT_EQ(native.run.process.exit_code, edit.exit_code) << native.run.process.err;
    ASSERT_EQ(native.findings.size(), edit.findings);
    for (const std::string& finding : native.findings)
      EXPECT_EQ(finding.rfind("intro.dlg:" + std::to_string(edit.line) + ": ", 0), 0) << finding;
    for (const auto& [browser, program] : kBrowsers) {
      SCOPED_TRACE(program);
      if (!FindProgram(program)) continue;
      const StudioResult page = BrowseStudio(browser, site_, server,
                                             "test=edit&line=" + std::to_string(edit.line) +
                                                 "&text=" + UrlEncoded(edit.text) +
                                                 (edit.at ? "&at=" + std::to_string(edit.at) : ""));
      EXPECT_EQ(page.title, "studio exit=" + std::to_string(edit.exit_code) +
                                " frames=" + std::to_string(native.run.capture.frames.size()) +
                                " findings=" + std::to_string(edit.findings));
      EXPECT_EQ(page.findings, native.findings);
      EXPECT_EQ(page.hashes, ExpectedHashes(native.run));
    }
  }
}

TEST_F(StudioPage, APngPickedThroughTheFileInputIsTheNextRunsPicture) {
  // The bridge again in its own colours, in stripes above the dialogue
  // panel and colour 0 in it: a palette PNG, whose indexes the page keeps
  // as `introkit build` keeps them.
  IntroFolder intro;
  intro.Kit({"new", "project"});
  std::string error;
  const auto bridge = png::ReadIndexed(intro.path() / "project" / "bridge.png", &error);
  ASSERT_TRUE(bridge) << error;
  std::vector<uint8_t> stripes(320 * 200, 0);
  for (size_t i = 0; i < 320 * 145; ++i) stripes[i] = static_cast<uint8_t>(1 + (i / 320) % 200);
  intro.WritePng("project/bridge.png", 320, 200, stripes, bridge->palette);
  fs::copy_file(intro.path() / "project" / "bridge.png", site_.path() / "bridge.png");
  intro.Kit({"build", "project", "."});
  const e2e::RunResult native = intro.Run({"-RUN"});
  ASSERT_EQ(native.process.exit_code, 0) << native.process.err;

  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult page = BrowseStudio(browser, site_, server, "test=edit&add=bridge.png");
    EXPECT_EQ(page.title, "studio exit=0 frames=" + std::to_string(native.capture.frames.size()) +
                              " findings=0");
    EXPECT_EQ(page.hashes, ExpectedHashes(native));
  }
}

TEST_F(StudioPage, TheDownloadedBankAndFolderPlayNativelyWithThePagesFrames) {
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    // The bank alone, played beside the starter's two files.
    const StudioResult page =
        BrowseStudio(browser, site_, server, "test=edit&line=13&text=P2&show=bank");
    ASSERT_EQ(page.title.rfind("studio exit=0 ", 0), 0) << page.title;
    IntroFolder intro;
    intro.folder().Write("intro.-0", FromBase64(page.bank));
    for (const char* file : {"TOVAK.CFG", "TOVAK.TOP"})
      fs::copy_file(site_.path() / "starter" / file, intro.path() / file);
    const e2e::RunResult native = intro.Run({"-RUN"});
    EXPECT_EQ(native.process.exit_code, 0) << native.process.err;
    EXPECT_EQ(ExpectedHashes(native), page.hashes);

    // The folder as a zip, unpacked by Python's zipfile, which checks every
    // entry's CRC.
    const StudioResult zipped =
        BrowseStudio(browser, site_, server, "test=edit&line=13&text=P2&show=zip");
    IntroFolder unpacked;
    EXPECT_EQ(Unzip(zipped.bank, unpacked.path()), "TOVAK.CFG TOVAK.TOP intro.-0\n");
    const e2e::RunResult from_zip = unpacked.Run({"-RUN"});
    EXPECT_EQ(from_zip.process.exit_code, 0) << from_zip.process.err;
    EXPECT_EQ(ExpectedHashes(from_zip), page.hashes);

    // The bank, opened without a project, as a project of copied members
    // that `introkit build` makes into the same intro.
    const StudioResult project =
        BrowseStudio(browser, site_, server, "test=edit&line=13&text=P2&show=project");
    IntroFolder copied;
    EXPECT_EQ(Unzip(project.bank, copied.path() / "project"),
              "bridge.pcx docking.ani faces.ico intro.dlg intro.toml scan.pcx scores.top "
              "starbase.pcx tovak1.jft vel3.4md\n");
    copied.Kit({"build", "project"});
    const e2e::RunResult from_project = copied.Run({"-RUN", "project/build"});
    EXPECT_EQ(from_project.process.exit_code, 0) << from_project.process.err;
    EXPECT_EQ(ExpectedHashes(from_project), page.hashes);
  }
}

TEST_F(StudioPage, AModuleTheToolkitRefusesIsRefusedWithItsMessagesAndTheMusicStays) {
  IntroFolder intro;
  intro.folder().Write("vel3.mod", std::vector<uint8_t>(1200, 0));
  const auto native = test_support::RunProcess(
      {INTROKIT_BINARY, "music", "from-mod", "vel3.mod", "VEL3.4MD"}, intro.path());
  ASSERT_EQ(native.exit_code, 1);
  ASSERT_FALSE(Lines(native.err).empty());
  fs::copy_file(intro.path() / "vel3.mod", site_.path() / "vel3.mod");
  // The starter as it is, for the frames the run still has.
  IntroFolder starter;
  starter.Kit({"new", "project"});
  starter.Kit({"build", "project", "."});
  const e2e::RunResult played = starter.Run({"-RUN"});

  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult page = BrowseStudio(browser, site_, server, "test=edit&add=vel3.mod");
    EXPECT_EQ(page.problems, Lines(native.err));
    EXPECT_EQ(page.title, "studio exit=0 frames=" + std::to_string(played.capture.frames.size()) +
                              " findings=0");
    EXPECT_EQ(page.hashes, ExpectedHashes(played));
  }
}

// A visit of the test mode that keeps its work (`keep`), as a person's
// visit does, in real time: the browser's storage answers on its own
// clock, which Chromium's DOM dump (virtual time) does not wait for.
StudioResult VisitStudio(Browser browser, const IntroFolder& site, const Server& server,
                         const std::string& query) {
  const ProbeResult visit = BrowseWithProbe(
      browser == Browser::kFirefox ? ProbeBrowser::kFirefox : ProbeBrowser::kChromium, site.path(),
      server, "studio.html", "test=edit&keep" + query);
  return StudioResult{visit.title, visit.findings, visit.hashes, visit.bank, visit.problems};
}

TEST_F(StudioPage, TheWorkComesBackOnTheNextVisit) {
  // A visit that edits line 13 of the starter's bank, then one in the same
  // browser profile that edits nothing.
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult edited =
        VisitStudio(browser, site_, server, "&line=13&text=" + UrlEncoded("S[missing.pcx ]"));
    ASSERT_EQ(edited.findings.size(), 1u) << edited.title;
    EXPECT_EQ(edited.findings[0].rfind("intro.dlg:13: error: ", 0), 0u) << edited.findings[0];
    const StudioResult again = VisitStudio(browser, site_, server, "");
    EXPECT_EQ(again.findings, edited.findings);
    EXPECT_EQ(again.title, edited.title);
    EXPECT_EQ(again.hashes, edited.hashes);
  }
}

// ---- project folders -------------------------------------------------

// `introkit new`'s starter built by `introkit build` into its own build/,
// as a person has it before opening it in the page.
void MakeStarterProject(IntroFolder& intro) {
  intro.Kit({"new", "project"});
  intro.Kit({"build", "project"});
}

// The project folder `name` of `intro` next to the page, with the list of
// its files that the test mode fetches.
void ServeProject(const IntroFolder& intro, const std::string& name, const fs::path& site) {
  fs::copy(intro.path() / name, site / name, fs::copy_options::recursive);
  std::string list;
  for (const auto& entry : fs::recursive_directory_iterator(site / name)) {
    if (entry.is_regular_file())
      list += entry.path().lexically_relative(site / name).string() + "\n";
  }
  std::ofstream(site / name / "files.txt") << list;
}

const std::string kFontTaken =
    "project/font.bdf: member TOVAK1.JFT taken from project/build/intro.-0, the folder's last "
    "build (the page cannot convert this font: FreeType is not in the page)";

TEST_F(StudioPage, TheStarterProjectPlaysAsItsNativeBuildAndItsZipBuildsNativelyToThePagesFrames) {
  IntroFolder intro;
  MakeStarterProject(intro);
  const e2e::RunResult native = intro.Run({"-RUN", "project/build"});
  ASSERT_EQ(native.process.exit_code, 0) << native.process.err;
  ServeProject(intro, "project", site_.path());
  // The zip holds the project's files, and of its build only the bank the
  // page plays and what its members were made from.
  std::vector<std::string> names{"build/intro.-0", "build/sources.tsv"};
  for (const auto& entry : fs::recursive_directory_iterator(intro.path() / "project")) {
    const std::string name = entry.path().lexically_relative(intro.path() / "project").string();
    if (entry.is_regular_file() && name.rfind("build/", 0) != 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string zipped_names;
  for (const std::string& name : names) zipped_names += (zipped_names.empty() ? "" : " ") + name;
  zipped_names += "\n";
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult page = BrowseStudio(browser, site_, server, "test=edit&project=project");
    EXPECT_EQ(page.title, "studio exit=0 frames=" + std::to_string(native.capture.frames.size()) +
                              " findings=0");
    EXPECT_EQ(page.hashes, ExpectedHashes(native));
    EXPECT_EQ(page.problems, std::vector<std::string>{kFontTaken});

    // The narration edited, downloaded, unpacked and built by the real
    // `introkit build`.
    const StudioResult edited =
        BrowseStudio(browser, site_, server,
                     "test=edit&project=project&line=18&text=" + UrlEncoded("=Docking bay three.") +
                         "&show=project");
    ASSERT_EQ(edited.title.rfind("studio exit=0 ", 0), 0) << edited.title;
    ASSERT_NE(edited.hashes, page.hashes);
    IntroFolder unpacked;
    const std::string names = Unzip(edited.bank, unpacked.path() / "project");
    EXPECT_EQ(names, zipped_names);
    unpacked.Kit({"build", "project"});
    const e2e::RunResult rebuilt = unpacked.Run({"-RUN", "project/build"});
    EXPECT_EQ(rebuilt.process.exit_code, 0) << rebuilt.process.err;
    EXPECT_EQ(ExpectedHashes(rebuilt), edited.hashes);
  }
}

// A source of the starter redrawn: the sheet the faces are cut from, and one
// frame of the docking animation.
struct SourceCase {
  const char* site;    // the folder of the site it is served from
  const char* source;  // in the project
};
const SourceCase kSources[] = {{"faces", "faces.png"}, {"frame", "docking/003.png"}};

TEST_F(StudioPage, ASourceDroppedOnAnOpenProjectIsMadeAgainByItsRecipe) {
  Server server(site_.path(), site_.path(), kReportServer);
  for (const SourceCase& source : kSources) {
    SCOPED_TRACE(source.source);
    IntroFolder intro;
    MakeStarterProject(intro);
    fs::create_directories(site_.path() / source.site);
    ServeProject(intro, "project", site_.path() / source.site);
    const std::vector<std::string> before = ExpectedHashes(intro.Run({"-RUN", "project/build"}));
    // Every pixel of the picture moved to the next colour but 0, which the
    // faces and the frames keep as their own.
    std::string error;
    const fs::path file = intro.path() / "project" / source.source;
    auto picture = png::ReadIndexed(file, &error);
    ASSERT_TRUE(picture) << error;
    for (uint8_t& pixel : picture->pixels)
      pixel = pixel ? static_cast<uint8_t>(1 + pixel % 250) : 0;
    ASSERT_TRUE(png::WriteIndexed(file, *picture, &error)) << error;
    const fs::path dropped = site_.path() / source.site / "dropped" / file.filename();
    fs::create_directories(dropped.parent_path());
    fs::copy_file(file, dropped);
    intro.Kit({"build", "project"});
    const e2e::RunResult native = intro.Run({"-RUN", "project/build"});
    ASSERT_EQ(native.process.exit_code, 0) << native.process.err;
    ASSERT_NE(ExpectedHashes(native), before);  // the redrawn source shows
    for (const auto& [browser, program] : kBrowsers) {
      SCOPED_TRACE(program);
      if (!FindProgram(program)) continue;
      const std::string served = std::string(source.site) + "/";
      const StudioResult page =
          BrowseStudio(browser, site_, server,
                       "test=edit&project=" + served + "project&add=" + served + "dropped/" +
                           file.filename().string());
      EXPECT_EQ(page.title, "studio exit=0 frames=" + std::to_string(native.capture.frames.size()) +
                                " findings=0");
      EXPECT_EQ(page.hashes, ExpectedHashes(native));
      EXPECT_EQ(page.problems, std::vector<std::string>{kFontTaken});
    }
  }
}

TEST_F(StudioPage, AnOpenProjectComesBackOnTheNextVisitAsItWasLeft) {
  IntroFolder intro;
  MakeStarterProject(intro);
  const std::vector<std::string> unedited = ExpectedHashes(intro.Run({"-RUN", "project/build"}));
  ServeProject(intro, "project", site_.path());
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    // A visit that opens the project and edits the narration, then one in
    // the same browser profile that names no project: it opens the kept
    // one, and the starter's bank would play the unedited frames.
    const StudioResult edited =
        VisitStudio(browser, site_, server,
                    "&project=project&line=18&text=" + UrlEncoded("=Docking bay three."));
    ASSERT_EQ(edited.title.rfind("studio exit=0 ", 0), 0) << edited.title;
    ASSERT_NE(edited.hashes, unedited);
    const StudioResult again = VisitStudio(browser, site_, server, "");
    EXPECT_EQ(again.title, edited.title);
    EXPECT_EQ(again.hashes, edited.hashes);
    EXPECT_EQ(again.problems, std::vector<std::string>{kFontTaken});
  }
}

TEST_F(StudioPage, WorkTheBrowserCannotKeepIsOneLineOfProblemsAndThePagePlaysOn) {
  if (!FindProgram("firefox-esr")) GTEST_SKIP() << "no firefox-esr";
  IntroFolder intro;
  MakeStarterProject(intro);
  const e2e::RunResult native = intro.Run({"-RUN", "project/build"});
  ServeProject(intro, "project", site_.path());
  // A profile whose storage holds a few KiB, far less than the project.
  fs::create_directories(site_.path() / ".firefox-profile");
  std::ofstream(site_.path() / ".firefox-profile" / "user.js")
      << "user_pref(\"dom.quotaManager.temporaryStorage.fixedLimit\", 16);\n";
  Server server(site_.path(), site_.path(), kReportServer);
  const StudioResult page = VisitStudio(Browser::kFirefox, site_, server, "&project=project");
  EXPECT_EQ(page.title,
            "studio exit=0 frames=" + std::to_string(native.capture.frames.size()) + " findings=0");
  EXPECT_EQ(page.hashes, ExpectedHashes(native));
  ASSERT_EQ(page.problems.size(), 2u);
  EXPECT_EQ(page.problems[0], kFontTaken);
  EXPECT_EQ(page.problems[1].rfind("The browser cannot keep this work for the next visit (", 0), 0)
      << page.problems[1];
}

TEST_F(StudioPage, EveryFileAddedHasItsMessageUnderTheMembersWhateverItsBatch) {
  IntroFolder intro;
  MakeStarterProject(intro);
  ServeProject(intro, "project", site_.path());
  // A module `music from-mod` refuses that is no source of the starter, and
  // a file named as a PNG that is none.
  intro.folder().Write("other.mod", std::vector<uint8_t>(1200, 0));
  const auto refused = test_support::RunProcess(
      {INTROKIT_BINARY, "music", "from-mod", "other.mod", "OTHER.4MD"}, intro.path());
  ASSERT_EQ(refused.exit_code, 1);
  fs::copy_file(intro.path() / "other.mod", site_.path() / "other.mod");
  fs::create_directories(site_.path() / "dropped");
  fs::copy_file(intro.path() / "project" / "faces.png", site_.path() / "dropped" / "faces.png");
  std::ofstream(site_.path() / "notes.png") << "not a picture\n";
  // The project's own messages (its build, again for the source), then each
  // file's of the first batch, then the second batch's.
  std::vector<std::string> expected{kFontTaken};
  for (const std::string& line : Lines(refused.err)) expected.push_back(line);
  expected.push_back("notes.png: not a PNG file");
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult page =
        BrowseStudio(browser, site_, server,
                     "test=edit&project=project&add=dropped/faces.png,other.mod&add=notes.png");
    EXPECT_EQ(page.problems, expected);
  }
}

TEST_F(StudioPage, AProjectWhoseIntroTomlHasAnErrorGivesIntrokitBuildsMessages) {
  IntroFolder intro;
  MakeStarterProject(intro);
  std::string toml = test_support::ReadText(intro.path() / "project" / "intro.toml");
  const std::string recipe = "source = \"starbase.png\"\nconvert = \"pcx\"";
  ASSERT_NE(toml.find(recipe), std::string::npos);
  toml.replace(toml.find(recipe), recipe.size(), "source = \"starbase.png\"\nconvert = \"gif\"");
  intro.folder().Write("project/intro.toml", toml);
  const auto native = test_support::RunProcess({INTROKIT_BINARY, "build", "project"}, intro.path());
  ASSERT_EQ(native.exit_code, 1);
  ASSERT_FALSE(Lines(native.err).empty());
  ServeProject(intro, "project", site_.path());
  Server server(site_.path(), site_.path(), kReportServer);
  for (const auto& [browser, program] : kBrowsers) {
    SCOPED_TRACE(program);
    if (!FindProgram(program)) continue;
    const StudioResult page = BrowseStudio(browser, site_, server, "test=edit&project=project");
    EXPECT_EQ(page.problems, Lines(native.err));
  }
}

}  // namespace
