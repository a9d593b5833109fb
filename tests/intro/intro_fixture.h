// A system ready to execute script lines: graphics initialised, the faces
// and the font of a small bank loaded, the generator seeded and the
// off-screen frame reserved, as the driver leaves them before the script.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "intro/system.h"
#include "support/machine_fixture.h"
#include "support/media_builder.h"

namespace intro_test {

struct IntroFixture : test_support::SystemFixture {
  explicit IntroFixture(
      const test_support::ConfigFields& fields = {},
      std::vector<test_support::TestMember> members = test_support::IntroMembers("-EOT-\n"))
      : SystemFixture({"-RUN"}, 512, platform::VideoBios::kGraphicsMode) {
    const auto record = test_support::ConfigRecord(fields);
    std::copy(record.begin(), record.end(), system->runtime.config.record.begin());
    auto& graphics = system->graphics;
    graphics.InitGraphics();
    graphics.images.ClearImageSet();
    test_support::InstallBank(*this, members);
    system->random.Seed(intro::kRandomSeed);
    system->driver.OffscreenFrame = system->runtime.heap.GetMem(64000);
    graphics.images.LoadImageSet(intro::kFacesMember);
    graphics.font.LoadFont(intro::kFontMember);
    system->dialogue.SetBlinkSpeaker(intro::kNoFace);
  }

  // Executes one line; the exit code when it ends the program, else -1.
  int Execute(const std::string& line) {
    system->driver.CurrentLine = line;
    return ExitCodeOf([&] { system->interpreter.ExecuteLine(); });
  }

  platform::Vga& vga() { return machine->vga(); }
  uint64_t retraces() const { return machine->vga().retrace_count(); }
  std::span<uint8_t> Page(uint32_t page) { return vga().Page(page); }
  uint8_t Pixel(uint32_t page, int x, int y) { return Page(page)[y * 320 + x]; }
  void FillPage(uint32_t page, uint8_t value) {
    std::fill(Page(page).begin(), Page(page).end(), value);
  }
  void Hold(uint8_t scan_code) { system->input.controls.KeySnapshot[scan_code] = 1; }
};

}  // namespace intro_test
