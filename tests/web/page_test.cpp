// The player in a web page: headless Chromium loads the page built by the
// `web` target from a server on 127.0.0.1 and plays intros built by
// introkit, in the page's fast test mode, which reports its end in the
// document's title and a hash of every distinct frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "e2e/intro_folder.h"
#include "support/page_server.h"

namespace {

namespace fs = std::filesystem;
using e2e::IntroFolder;
using test_support::FindProgram;
using Server = test_support::PageServer;

const fs::path kPage = WEB_PAGE_DIR;

struct PageResult {
  std::string title;
  std::vector<std::string> hashes;
  std::string text_screen;
  std::string timing;  // when the page's first picture came
};

// What the page shows once its run is over.
PageResult Browse(const IntroFolder& folder, const Server& server, const std::string& query) {
  const std::string chromium = FindProgram("chromium").value_or("chromium");
  const fs::path profile = folder.path() / ".chromium-profile";
  const auto result =
      test_support::RunProcess({chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
                                "--no-first-run", "--user-data-dir=" + profile.string(),
                                "--virtual-time-budget=120000", "--dump-dom", server.Url(query)},
                               folder.path());
  PageResult page;
  std::smatch match;
  if (std::regex_search(result.out, match, std::regex("<title>([^<]*)</title>"))) {
    page.title = match[1];
  }
  if (std::regex_search(result.out, match,
                        std::regex("<pre id=\"frame-hashes\"[^>]*>([^<]*)</pre>"))) {
    std::stringstream lines(match[1].str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) page.hashes.push_back(line);
    }
  }
  if (std::regex_search(result.out, match, std::regex("<pre id=\"text-screen\">([^<]*)</pre>"))) {
    page.text_screen = match[1];
  }
  if (std::regex_search(result.out, match,
                        std::regex("<pre id=\"page-timing\"[^>]*>([^<]*)</pre>"))) {
    page.timing = match[1];
  }
  return page;
}

// The same hash as the page's, over a captured frame's RGB bytes.
std::string FrameHash(const png::RgbImage& image) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t byte : image.pixels) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

class WebPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kPage / "intro.wasm"))
      GTEST_SKIP() << "the web page is not built (cmake --build build --target web)";
    if (!FindProgram("chromium")) GTEST_SKIP() << "chromium is not installed";
    if (!FindProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    // The page and the intro folders are served from the test's own folder.
    for (const char* file : {"index.html", "player.js", "style.css", "intro.js", "intro.wasm"}) {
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

const char kScript[] =
    "=Narration in the page.\n"
    "P1\n"
    "*Speaker A talks a little.\n"
    "P1\n"
    "-EOT-\n";

TEST_F(WebPage, TheDemoInFastTestModeShowsTheFramesOfTheHeadlessCapture) {
  // The page plays the demo next to it unless told otherwise.
  IntroFolder intro;
  intro.Kit({"demo", "."});
  const e2e::RunResult native = intro.Run({"-RUN"});
  ASSERT_EQ(native.process.exit_code, 0);
  Publish(intro, "demo");
  Server server(site_.path());
  ASSERT_NE(server.port(), 0);

  const PageResult page = Browse(site_, server, "test=fast");
  EXPECT_EQ(page.title, "done exit=0 frames=" + std::to_string(native.capture.frames.size()));
  std::vector<std::string> expected;
  for (const e2e::Frame& frame : native.capture.frames) {
    expected.push_back(FrameHash(native.capture.Image(frame.file)));
  }
  EXPECT_EQ(page.hashes, expected);
  // The time of its first picture, which benchmarks read.
  EXPECT_TRUE(std::regex_match(page.timing, std::regex("first_frame_after_load_ms=[0-9]+")))
      << page.timing;
}

TEST_F(WebPage, AScriptedEscapeEndsWithTen) {
  IntroFolder intro;
  intro.AddStandardBank(kScript);
  const std::string events = "3000:tap:Escape";
  const e2e::RunResult native = intro.Run({"-RUN"}, {{"INTRO_INPUT", events}});
  ASSERT_EQ(native.process.exit_code, 10);
  Publish(intro, "cut");
  Server server(site_.path());
  const PageResult page = Browse(site_, server, "test=fast&intro=cut&input=" + events);
  EXPECT_EQ(page.title, "done exit=10 frames=" + std::to_string(native.capture.frames.size()));
}

TEST_F(WebPage, KeysAJoystickThePointerAndASamePalettePictureGiveTheHeadlessFrames) {
  IntroFolder intro;
  intro.AddPicture("STARBASE.PCX");
  // The same picture with other colours in the entries it does not use (0
  // and 251 to 255): showing one over the other changes the card's palette
  // but not the colours shown, and adds no frame.
  std::vector<png::Rgb> palette = e2e::TestPalette();
  for (int entry : {0, 251, 252, 253, 254, 255}) palette[entry] = png::Rgb{0xFC, 0x00, 0xFC};
  std::vector<uint8_t> pixels(320 * 200);
  for (uint32_t y = 0; y < 200; ++y) {
    for (uint32_t x = 0; x < 320; ++x)
      pixels[y * 320 + x] = static_cast<uint8_t>(1 + (x + y) % 250);
  }
  intro.WritePng("same.png", 320, 200, pixels, palette);
  intro.Kit({"pcx", "from-png", "same.png", "SAMEPAL.PCX"});
  const std::string pcx = test_support::ReadText(intro.path() / "SAMEPAL.PCX");
  intro.AddMember("SAMEPAL.PCX", std::vector<uint8_t>(pcx.begin(), pcx.end()));
  intro.AddFaces();
  intro.AddFont();
  intro.AddScript(
      "=The station again\nP1\nS SAMEPAL.PCX\nP1\nS STARBASE.PCX\nP1\n*Speaker A talks a "
      "little.\nP1\n"
      "=And on\nP9\n-EOT-\n");
  intro.Pack();
  // Keys that end no wait, the stick and the pointer move, and the fire
  // button ends the intro with 10 after its fade.
  const std::string events =
      "400:tap:A;700:joy:x=0.1,y=0.9;900:mouse:x=600,y=20,buttons=01;1000:mouse:buttons=00;"
      "1500:down:Up;1700:up:Up;11000:joy:buttons=1000";
  const std::map<std::string, std::string> devices = {
      {"INTRO_INPUT", events}, {"INTRO_JOYSTICK", "present"}, {"INTRO_MOUSE", "present"}};
  const e2e::RunResult native = intro.Run({"-RUN"}, devices);
  ASSERT_EQ(native.process.exit_code, 10) << native.process.err;
  // The picture shown again over its twin added no frame of its own.
  const auto again = native.capture.LineRetrace("S STARBASE.PCX");
  ASSERT_TRUE(again) << test_support::ReadText(intro.path() / "capture" / "script.tsv");
  for (const e2e::Frame& frame : native.capture.frames)
    EXPECT_FALSE(frame.retrace > *again && frame.retrace <= *again + 3) << frame.file;
  Publish(intro, "mixed");
  Server server(site_.path());
  const PageResult page =
      Browse(site_, server, "test=fast&intro=mixed&joystick=present&mouse=present&input=" + events);
  EXPECT_EQ(page.title, "done exit=10 frames=" + std::to_string(native.capture.frames.size()));
  std::vector<std::string> expected;
  for (const e2e::Frame& frame : native.capture.frames)
    expected.push_back(FrameHash(native.capture.Image(frame.file)));
  EXPECT_EQ(page.hashes, expected);
}

TEST_F(WebPage, PickedFilesPlay) {
  IntroFolder intro;
  intro.AddStandardBank("=Picked by hand.\nP1\n-EOT-\n");
  const e2e::RunResult native = intro.Run({"-RUN"});
  ASSERT_EQ(native.process.exit_code, 0);
  Publish(intro, "picked");
  Server server(site_.path());
  const PageResult page = Browse(site_, server, "test=fast&pick=picked");
  EXPECT_EQ(page.title, "done exit=0 frames=" + std::to_string(native.capture.frames.size()));
  std::vector<std::string> expected;
  for (const e2e::Frame& frame : native.capture.frames)
    expected.push_back(FrameHash(native.capture.Image(frame.file)));
  EXPECT_EQ(page.hashes, expected);
}

TEST_F(WebPage, AFatalEndingShowsTheTextScreen) {
  // A bank without the faces: the program stops on its fatal line.
  IntroFolder intro;
  intro.AddPicture("STARBASE.PCX");
  intro.AddScript("-EOT-\n");
  intro.Pack();
  const e2e::RunResult native = intro.Run({"-RUN"});
  Publish(intro, "broken");
  Server server(site_.path());
  const PageResult page = Browse(site_, server, "test=fast&intro=broken");
  EXPECT_EQ(page.title, "done exit=255 frames=" + std::to_string(native.capture.frames.size()));
  EXPECT_NE(page.text_screen.find("Aborted: (255)"), std::string::npos) << page.text_screen;
}

}  // namespace
