// Fuzzes the animation player: the input as an animation member of a bank,
// played by PlayAnimation onto display page 0, which must change only in its
// first 64000 bytes while page 1 stays as it was. The bank lives in memory
// and the retrace waits return at once (quick_retrace.h). The decoders on
// their own have a target of their own (fuzz_animation_decode.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/support/bank_builder.h"
#include "intro/system.h"
#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "quick_retrace.h"

namespace {

constexpr uint8_t kSentinel = 0xA5;

void Check(bool condition) {
  if (!condition) std::abort();
}

void PlayMember(const uint8_t* data, size_t size) {
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0",
             test_support::BuildBank({{"FUZZ.ANI", std::vector<uint8_t>(data, data + size),
                                       test_support::kLiteralsOnly}}));
  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  settings.parameters = {"-RUN"};
  settings.start_mode = platform::VideoBios::kGraphicsMode;
  platform::Machine machine(settings);
  machine.dos().SetHostReportSink([](std::string_view) {});
  const fuzz_support::QuickRetrace quick_retrace(machine);
  auto system = std::make_unique<intro::System>(machine);
  system->bank.InitBank();
  system->bank.BankName = "intro.-0";
  system->graphics.InitGraphics();
  for (uint32_t page = 0; page < 2; ++page) {
    auto bytes = machine.vga().Page(page);
    std::fill(bytes.begin(), bytes.end(), kSentinel);
  }
  system->graphics.display.SetWritePage(0);
  try {
    system->graphics.animation.PlayAnimation("fuzz.ani", 10);
  } catch (const platform::ProcessExit&) {
    return;  // a refused member, or a heap too small
  }
  static const std::vector<uint8_t> untouched(65536, kSentinel);
  const auto shown = machine.vga().Page(0);
  Check(std::memcmp(shown.data() + 64000, untouched.data(), shown.size() - 64000) == 0);
  const auto other = machine.vga().Page(1);
  Check(std::memcmp(other.data(), untouched.data(), other.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  PlayMember(data, size);
  return 0;
}
