// The player in a web page: headless Chromium loads the page built by the
// `web` target from a server on 127.0.0.1 and plays intros built by
// introkit, in the page's fast test mode, which reports its end in the
// document's title and a hash of every distinct frame.
#include "web/page_fixture.h"

namespace {

using namespace page_test;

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

TEST_F(WebPage, AtALineShowsTheFramesOfTheHeadlessRunFromThatLine) {
  IntroFolder intro;
  intro.Kit({"demo", "."});
  const e2e::RunResult native = intro.Run({"-RUN"}, {{"INTRO_START_LINE", "20"}});
  ASSERT_EQ(native.process.exit_code, 0);
  ASSERT_EQ(native.capture.SummaryNumber("start_line"), 20);
  Publish(intro, "demo");
  Server server(site_.path());
  const PageResult page = Browse(site_, server, "test=fast&at=20");
  EXPECT_EQ(page.title, "done exit=0 frames=" + std::to_string(native.capture.frames.size()));
  std::vector<std::string> expected;
  for (const e2e::Frame& frame : native.capture.frames) {
    expected.push_back(FrameHash(native.capture.Image(frame.file)));
  }
  EXPECT_EQ(page.hashes, expected);
}

TEST_F(WebPage, AnIntroItCannotLoadSaysWhatIsMissingAndEndsItsTestModeWith2) {
  // A folder that is not there, and one without its bank.
  IntroFolder intro;
  intro.Config({"--SoundDevice", "2"});
  Publish(intro, "nobank");
  Server server(site_.path());
  for (const std::string folder : {"nosuch", "nobank"}) {
    SCOPED_TRACE(folder);
    const PageResult page = Browse(site_, server, "test=fast&intro=" + folder);
    EXPECT_EQ(page.title, "done exit=2 frames=0");
    EXPECT_EQ(page.error, "Cannot load the intro in " + folder + "/: no intro.-0 (" + folder +
                              "/intro.-0: 404 File not found)");
    EXPECT_TRUE(page.hashes.empty());
  }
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
