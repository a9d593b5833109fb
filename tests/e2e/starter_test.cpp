// A starter intro from `introkit new`, built by `introkit build` and played
// headless by the real player, as a person sees it: it runs to the end
// marker; and faces cut from the speakers' picture with `images cut` draw
// exactly over that picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

// Where the panel draws the faces: speaker A's eyes and mouth, speaker B's
// eyes and mouth, each with a rectangle large enough to cover the feature.
struct FaceBox {
  int x, y, w, h;
};
constexpr FaceBox kFaceBoxes[] = {
    {192, 55, 30, 10}, {194, 84, 20, 10}, {81, 51, 30, 10}, {83, 76, 20, 10}};

// A cut sheet of 18 entries, each the rectangle of the picture where the
// panel draws it: A's eyes 0-2, A's mouths 3-9, B's eyes 10-12, B's mouths
// 13-17.
std::string FacesAtTheirPlaces() {
  const int counts[] = {3, 7, 3, 5};
  std::string sheet;
  for (int box = 0; box < 4; ++box) {
    for (int k = 0; k < counts[box]; ++k) {
      const FaceBox& b = kFaceBoxes[box];
      sheet += std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " +
               std::to_string(b.h) + "\n";
    }
  }
  return sheet;
}

struct Starter {
  test_support::TempFolder folder;
  test_support::ProcessResult run;
  Capture capture;

  void Kit(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{INTROKIT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = test_support::RunProcess(argv, folder.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }
  void Play() {
    const auto build = folder.path() / "d" / "build";
    run = test_support::RunProcess({INTRO_BINARY, "-RUN"}, build,
                                   {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", "capture"}});
    capture = IntroFolder::ReadCapture(build / "capture");
  }
};

// How many frames between two script lines show, in one of the face boxes,
// anything else than the picture.
int FramesThatDifferFromThePicture(const Capture& capture, const png::IndexedImage& picture,
                                   uint64_t from, uint64_t to) {
  int differing = 0;
  for (const Frame& frame : capture.frames) {
    if (frame.retrace < from || frame.retrace >= to) continue;
    const png::RgbImage shown = capture.Image(frame.file);
    bool differs = false;
    for (const FaceBox& box : kFaceBoxes) {
      for (int y = box.y; y < box.y + box.h; ++y) {
        for (int x = box.x; x < box.x + box.w; ++x) {
          const png::Rgb colour = picture.palette[picture.pixels[size_t(y) * 320 + x]];
          const Rgb expected{Shown(colour[0] >> 2), Shown(colour[1] >> 2), Shown(colour[2] >> 2)};
          differs = differs || PixelAt(shown, x, y) != expected;
        }
      }
    }
    differing += differs;
  }
  return differing;
}

class StarterIntro : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    starter_ = std::make_unique<Starter>();
    starter_->Kit({"new", "d"});
    starter_->Kit({"build", "d"});
    starter_->Play();
  }
  static void TearDownTestSuite() { starter_.reset(); }

  static std::unique_ptr<Starter> starter_;
};
std::unique_ptr<Starter> StarterIntro::starter_;

TEST_F(StarterIntro, PlaysToTheEndMarker) {
  EXPECT_EQ(starter_->run.exit_code, 0) << starter_->run.err;
  EXPECT_EQ(starter_->capture.SummaryNumber("exit_code"), 0);
  ASSERT_FALSE(starter_->capture.script.empty());
  // The last line run before the end marker is its comment.
  EXPECT_EQ(starter_->capture.script.back().back(),
            "' -EOT- ends the intro; nothing after it runs.");
  std::set<char> commands;
  for (const auto& row : starter_->capture.script) {
    if (row.size() == 3 && !row[2].empty()) commands.insert(row[2][0]);
  }
  for (char command : std::string("SCAP-*+/}=LI'"))
    EXPECT_TRUE(commands.count(command)) << "no " << command << " line ran";
  EXPECT_TRUE(std::filesystem::exists(starter_->capture.folder / "final.png"));
}

// The speakers' lines, from the first to the animation.
std::pair<uint64_t, uint64_t> SpeakerSpan(const Capture& capture) {
  const auto from =
      capture.LineRetrace("+Commander, this is a starter intro. The story is yours to write.");
  const auto to = capture.LineRetrace("A[docking.ani ]");
  EXPECT_TRUE(from && to);
  return {from.value_or(0), to.value_or(0)};
}

TEST_F(StarterIntro, TheStartersOwnFacesMoveOverThePicture) {
  std::string error;
  const auto bridge = png::ReadIndexed(starter_->folder.path() / "d" / "bridge.png", &error);
  ASSERT_TRUE(bridge) << error;
  const auto [from, to] = SpeakerSpan(starter_->capture);
  EXPECT_EQ(FramesThatDifferFromThePicture(starter_->capture, *bridge, from, to), 63);
}

TEST(StarterFaces, FacesCutFromTheSpeakersPictureDrawExactlyOverIt) {
  Starter starter;
  starter.Kit({"new", "d"});
  starter.folder.Write("d/faces-in-place.txt", FacesAtTheirPlaces());
  std::string project = test_support::ReadText(starter.folder.path() / "d" / "intro.toml");
  const std::string from = "source = \"faces.png\"\ncut = \"faces.txt\"";
  ASSERT_NE(project.find(from), std::string::npos);
  project.replace(project.find(from), from.size(),
                  "source = \"bridge.png\"\ncut = \"faces-in-place.txt\"");
  starter.folder.Write("d/intro.toml", project);
  starter.Kit({"build", "d"});
  starter.Play();
  ASSERT_EQ(starter.run.exit_code, 0) << starter.run.err;

  std::string error;
  const auto bridge = png::ReadIndexed(starter.folder.path() / "d" / "bridge.png", &error);
  ASSERT_TRUE(bridge) << error;
  const auto [first, last] = SpeakerSpan(starter.capture);
  ASSERT_LT(first, last);
  EXPECT_EQ(FramesThatDifferFromThePicture(starter.capture, *bridge, first, last), 0);
}

}  // namespace
}  // namespace e2e
