// The golden runs: the demo and small banks, each played to one of the
// program's endings, whose digests are checked in as tests/golden/NAME.digest.
// The native player and the web page play the same runs and must give the
// same digest.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/intro_folder.h"
#include "support/music_builder.h"

namespace e2e {

struct GoldenRun {
  std::string name;  // of the digest file and the test
  std::function<void(IntroFolder&)> build;
  std::map<std::string, std::string> environment;  // beside the headless capture

  friend void PrintTo(const GoldenRun& run, std::ostream* out) { *out << run.name; }
};

namespace golden {

namespace fmt = sound::format;

inline std::vector<std::string> Card(int device) {
  return {"--SoundDevice", std::to_string(device), "--SbPort", "0x220", "--SbIrq", "5"};
}

// A song that uses every effect the sequencer applies, on two samples: a
// looping sine and a falling saw that plays once; pattern 1 jumps back.
inline test_support::TestModule EffectsModule() {
  test_support::TestModule m;
  std::vector<int8_t> saw;
  for (int i = 0; i < 256; ++i) saw.push_back(static_cast<int8_t>(112 - (i % 16) * 15));
  m.samples = {{test_support::SineSample(2), 48, 0, 32}, {saw, 64}};
  m.song_length = 2;
  m.orders[0] = 0;
  m.orders[1] = 1;
  m.patterns.resize(2);
  using C = fmt::Cell;
  m.At(0, 0, 0) = C{428, 1, 0xF, 4};     // speed 4
  m.At(0, 0, 1) = C{214, 2, 0xC, 40};    // set volume
  m.At(0, 2, 0) = C{0, 0, 0x1, 3};       // slide down
  m.At(0, 3, 1) = C{285, 2, 0x2, 2};     // slide up
  m.At(0, 4, 0) = C{320, 0, 0x3, 6};     // tone portamento
  m.At(0, 5, 0) = C{0, 0, 0x3, 0};       // ... continuing the last slide
  m.At(0, 6, 0) = C{254, 0, 0x5, 0x02};  // portamento and volume slide down
  m.At(0, 6, 2) = C{339, 1, 0xA, 0x30};  // volume slide up
  m.At(0, 8, 3) = C{170, 2, 0x0, 0x47};  // an effect the sequencer leaves alone
  m.At(0, 9, 2) = C{0, 0, 0xA, 0x05};    // volume slide down
  m.At(0, 10, 0) = C{0, 0, 0xD, 0};      // pattern break
  m.At(1, 0, 0) = C{381, 1, 0xF, 3};     // speed 3
  m.At(1, 1, 1) = C{453, 2, 0x1, 1};
  m.At(1, 3, 3) = C{202, 1, 0xC, 64};
  m.At(1, 5, 0) = C{0, 0, 0xB, 0};  // position jump back to the start
  return m;
}

inline void MusicBank(IntroFolder& folder, const std::string& script, int device) {
  folder.AddPicture("STARBASE.PCX");
  folder.AddFaces();
  folder.AddFont();
  folder.AddScript(script);
  folder.AddMember("VEL3.4MD", test_support::MusicMember(EffectsModule()));
  folder.Pack();
  folder.Config(Card(device));
}

// Frame 0 a pattern of tiles, frame k a block of colour 230 + k moved 30
// pixels right for each step; in a palette of its own.
inline void AddAnimation(IntroFolder& folder, const std::string& name, int deltas) {
  const auto forward = TestPalette();
  const std::vector<png::Rgb> palette(forward.rbegin(), forward.rend());
  std::vector<std::string> arguments{"anim", "from-png", name};
  for (int k = 0; k <= deltas; ++k) {
    std::vector<uint8_t> pixels(64000);
    for (int i = 0; i < 64000; ++i)
      pixels[i] = static_cast<uint8_t>(1 + (i % 320 / 20 + i / 320 / 20 * 3) % 200);
    for (int y = 50; y < 90 && k > 0; ++y) {
      for (int x = 30 * k; x < 30 * k + 40; ++x) pixels[y * 320 + x] = uint8_t(230 + k);
    }
    const std::string file = "frame" + std::to_string(k) + ".png";
    folder.WritePng(file, 320, 200, pixels, palette);
    arguments.push_back(file);
  }
  folder.Kit(arguments);
  folder.AddMember(name, folder.folder().Read(name));
}

// Every script command once (and a lower-case one, a comment and an
// unknown character), ending at the end marker.
constexpr char kEveryCommand[] =
    "'a comment changes nothing\n"
    "C[040,030,signal.pcx  ]\n"
    "-Speaker A talks with his mouth.\n"
    "*Speaker A without it.\n"
    "+Speaker B talks with hers.\n"
    "/Speaker B without it.\n"
    "}Speaker C on the radio.\n"
    "=The narrator tells.\n"
    "Labcde\n"
    "I003\n"
    "#unknown\n"
    "s[starbase.pcx]\n"
    "A[walk.ani    ]\n"
    "P1\n"
    "-EOT-\n";

inline void EveryCommandBank(IntroFolder& folder) {
  folder.AddPicture("STARBASE.PCX");
  folder.AddPicture("SIGNAL.PCX", 64, 40, 7);
  folder.AddFaces();
  folder.AddFont();
  AddAnimation(folder, "WALK.ANI", 2);
  folder.AddScript(kEveryCommand);
  folder.Pack();
}

inline void StandardBank(IntroFolder& folder, const std::string& script) {
  folder.AddStandardBank(script);
}

}  // namespace golden

inline const std::vector<GoldenRun>& GoldenRuns() {
  using namespace golden;
  static const std::vector<GoldenRun> runs = {
      {"Demo",
       [](IntroFolder& f) {
         f.Kit({"demo", "."});
       },
       {}},
      {"DemoAt8196Hz",
       [](IntroFolder& f) {
         f.Kit({"demo", "."});
         f.Config({"--SoundDevice", "3", "--SbPort", "0x220", "--SbIrq", "7", "--ControlKeys",
                   "75,77,72,80,29,56"});
       },
       {}},
      {"EveryCommand", EveryCommandBank, {}},
      {"MusicAt16393Hz",
       [](IntroFolder& f) { MusicBank(f, "=The music plays.\nP2\n-EOT-\n", 2); },
       {}},
      {"MusicAt8196Hz",
       [](IntroFolder& f) { MusicBank(f, "=The music plays.\nP2\n-EOT-\n", 3); },
       {}},
      {"Animation",
       [](IntroFolder& f) {
         f.AddPicture("STARBASE.PCX");
         f.AddFaces();
         f.AddFont();
         AddAnimation(f, "DOCKING.ANI", 5);
         f.AddScript("S[starbase.pcx]\nA[docking.ani ]\n=Docked.\nA[docking.ani ]\n-EOT-\n");
         f.Pack();
       },
       {}},
      {"EscapeEndsAWait",
       [](IntroFolder& f) { MusicBank(f, "=Never shown\n-EOT-\n", 2); },
       {{"INTRO_INPUT", "1500:tap:Escape"}}},
      {"FireButtonEndsAWait",
       [](IntroFolder& f) { StandardBank(f, "=Never shown\n-EOT-\n"); },
       {{"INTRO_JOYSTICK", "present"}, {"INTRO_INPUT", "1500:joy:buttons=1000"}}},
      {"AltQEndsInTextMode",
       [](IntroFolder& f) { MusicBank(f, "-Talking for quite a long time now\nP5\n-EOT-\n", 3); },
       {{"INTRO_INPUT", "6000:down:LeftAlt;6050:tap:Q"}}},
      {"FatalLine",
       [](IntroFolder& f) { StandardBank(f, "=Looking for it\nS[missing.pcx  ]\n-EOT-\n"); },
       {}},
  };
  return runs;
}

}  // namespace e2e
