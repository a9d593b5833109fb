// A capture that runs out of memory still finishes: the failure is one line,
// the run ends with 3 and the summary holds the program's code. Every large
// allocation of this test program fails while a case runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "host/capture/capture.h"
#include "support/machine_fixture.h"
#include "support/process.h"

namespace {

// Allocations of this many bytes or more fail while it is not zero.
std::atomic<size_t> fail_from{0};

}  // namespace

void* operator new(std::size_t size) {
  const size_t limit = fail_from.load();
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
// Not inlined: the compiler would see free() meet operator new's block.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

TEST(CaptureOutOfMemory, FinishesWithTheSummaryAndOneLine) {
  struct Case {
    const char* what;
    std::function<void(host::Capture&, const host::FrameSampler&)> act;
  };
  const std::vector<uint8_t> played(300000, 0x80);
  const Case cases[] = {
      {"taking a frame",
       [](host::Capture& capture, const host::FrameSampler& screen) {
         capture.OnFrame(screen, true, 1, 0);
       }},
      {"keeping the audio", [&](host::Capture& capture,
                                const host::FrameSampler&) { capture.OnAudio(0, 16393, played); }},
  };
  for (const Case& c : cases) {
    // A machine in mode 13h shows a picture from the start.
    test_support::SystemFixture f({"-RUN"}, 512, 0x13);
    host::FrameSampler screen;
    screen.Sample(*f.machine);
    ASSERT_EQ(screen.screen(), host::FrameSampler::Screen::kGraphics);
    host::Capture capture(f.folder / "capture", *f.machine, uint64_t{1} << 30);
    ASSERT_EQ(capture.failure(), "");

    // A frame is 192000 bytes; the bookkeeping's small blocks still come.
    fail_from = 100000;
    host::RunEnd end;
    testing::internal::CaptureStderr();
    c.act(capture, screen);
    capture.OnRunEnd(end);
    const std::string err = testing::internal::GetCapturedStderr();
    fail_from = 0;

    EXPECT_EQ(err, std::string("intro: the capture is incomplete: out of memory ") + c.what + "\n");
    EXPECT_EQ(end.exit_code, 3) << c.what;
    const std::string summary = test_support::ReadText(f.folder / "capture/summary.json");
    EXPECT_NE(summary.find("\"exit_code\": 0,"), std::string::npos) << c.what << summary;
    EXPECT_NE(summary.find("\"frames\": 0,"), std::string::npos) << c.what << summary;
  }
}

}  // namespace
