// A system over a fresh machine with the graphics module initialised for a
// given configuration, and views on the two display pages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/graphics.h"
#include "support/machine_fixture.h"
#include "support/media_builder.h"

namespace gfx_test {

// Tests derive their setup from the constructor arguments: configuration fields, heap size,
// starting BIOS mode and command line. The defaults start in graphics mode with the run switch
// present.
struct GfxFixture : test_support::SystemFixture {
  explicit GfxFixture(const test_support::ConfigFields& fields = {}, uint32_t heap_kb = 512,
                      uint8_t start_mode = platform::VideoBios::kGraphicsMode,
                      std::vector<std::string> parameters = {"-RUN"})
      : SystemFixture(std::move(parameters), heap_kb, start_mode) {
    // The record is copied before InitGraphics so that initialisation already runs with the chosen
    // card and options.
    const auto record = test_support::ConfigRecord(fields);
    std::copy(record.begin(), record.end(), system->runtime.config.record.begin());
    graphics().InitGraphics();
    graphics().images.ClearImageSet();
  }

  gfx::Graphics& graphics() { return system->graphics; }
  platform::Vga& vga() { return machine->vga(); }
  // This is a live view of video memory, not a copy, so writes through it change the page at once.
  std::span<uint8_t> Page(uint32_t page) { return vga().Page(page); }
  uint8_t Pixel(uint32_t page, int x, int y) { return Page(page)[y * 320 + x]; }
  // Fills the whole page, including the 1536 bytes past the 320 x 200 pixels.
  void FillPage(uint32_t page, uint8_t value) {
    std::fill(Page(page).begin(), Page(page).end(), value);
  }
  void Install(const std::vector<test_support::TestMember>& members) {
    test_support::InstallBank(*this, members);
  }
};

}  // namespace gfx_test
