// A tune made with the toolkit plays in the real intro as the toolkit's
// render says: a classic module through `introkit music from-mod` into the
// bank, the headless intro's captured audio against `introkit music render`.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo/demo_tune.h"
#include "e2e/intro_folder.h"
#include "music/music_mod.h"

namespace e2e {
namespace {

constexpr size_t kWavHeader = 44;

std::vector<uint8_t> WavSamples(const std::filesystem::path& file) {
  const std::string bytes = test_support::ReadText(file);
  if (bytes.size() < kWavHeader) return {};
  return std::vector<uint8_t>(bytes.begin() + kWavHeader, bytes.end());
}

struct DeviceCase {
  int device;
  size_t block;
};

TEST(MusicKit, FromModMemberPlaysInTheIntroAsRenderSays) {
  for (const DeviceCase& c : {DeviceCase{2, 328}, DeviceCase{3, 164}}) {
    SCOPED_TRACE(c.device);
    IntroFolder folder;
    folder.folder().Write("tune.mod", introkit::WriteClassicModule(introkit::DemoTuneModule()));
    folder.Kit({"music", "from-mod", "tune.mod", "VEL3.4MD"});
    folder.Kit({"music", "render", "VEL3.4MD", "render.wav", "--device", std::to_string(c.device),
                "--seconds", "1"});
    folder.AddPicture("STARBASE.PCX");
    folder.AddFaces();
    folder.AddFont();
    folder.AddScript("-EOT-\n");
    folder.AddMember("VEL3.4MD", folder.folder().Read("VEL3.4MD"));
    folder.Pack();
    folder.Config({"--SoundDevice", std::to_string(c.device), "--SbPort", "0x220", "--SbIrq", "5"});
    const RunResult run = folder.Run();
    ASSERT_EQ(run.process.exit_code, 0) << run.process.err;

    // The intro mixes two silent blocks before the song starts; then one
    // second of it, well before the fade, is the render's second.
    const std::vector<uint8_t> played = WavSamples(run.capture.folder / "audio.wav");
    const std::vector<uint8_t> rendered = WavSamples(folder.path() / "render.wav");
    ASSERT_EQ(rendered.size(), 50 * c.block);
    ASSERT_GT(played.size(), 2 * c.block + rendered.size());
    EXPECT_TRUE(std::all_of(played.begin(), played.begin() + 2 * static_cast<ptrdiff_t>(c.block),
                            [](uint8_t b) { return b == 0x80; }));
    EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(),
                           played.begin() + 2 * static_cast<ptrdiff_t>(c.block)));
  }
}

}  // namespace
}  // namespace e2e
