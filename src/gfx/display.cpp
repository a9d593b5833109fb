/*
 * Drives the display card's pages: selects which page is written and which is shown, clears the
 * screen and paces drawing by vertical retraces. InitPageOperations stores a pair of page routines
 * chosen by the configured card kind, and kinds without paging get a routine that does nothing.
 * Drawing code writes through the span from Screen, with FillRun for runs of one value.
 */
#include "gfx/display.h"

#include <algorithm>

#include "gfx/screen.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

namespace {
constexpr uint8_t kTridentBankIndex = 0x0E;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;
constexpr uint8_t kRetraceBit = 0x08;
}  // namespace

void Display::InitPageOperations() {
  switch (runtime_.config.VideoCard()) {
    case 0:
      set_write_page_ = &Display::TsengWritePage;
      set_visible_page_ = &Display::CrtcVisiblePage;
      break;
    case 1:
      set_write_page_ = &Display::TridentWritePage;
      set_visible_page_ = &Display::CrtcVisiblePage;
      break;
    default:  // kind 2, and any unknown kind: one page, no switching
      set_write_page_ = &Display::NoPageSwitch;
      set_visible_page_ = &Display::NoPageSwitch;
      break;
  }
}

void Display::RegisterShutdownGraphics() {
  saved_shutdown_ = runtime_.chain.RegisterShutdown([this] { ShutdownGraphics(); });
}

// Puts back the value that RegisterShutdown returned, so RegisterShutdownGraphics has to run
// first.
void Display::ShutdownGraphics() {
  if (!runtime_.HasSwitch(kRunSwitch)) runtime_.ExitProgram(runtime::kFatalExit);
  runtime_.chain.SetHead(saved_shutdown_);
}

void Display::StartVideo() {
  if (!runtime_.HasSwitch(kRunSwitch)) runtime_.ExitProgram(runtime::kFatalExit);
  auto& bios = runtime_.machine.video_bios();
  // When graphics mode is already set, no mode change is made and both pages are zeroed by hand.
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    SetWritePage(0);
    FillRun(Screen(), kScreenBytes, 0);
    SetWritePage(1);
    FillRun(Screen(), kScreenBytes, 0);
  } else {
    bios.SetMode(platform::VideoBios::kPlanarMode);
    bios.SetMode(platform::VideoBios::kGraphicsMode);
  }
  SetWritePage(0);
  SetVisiblePage(0);
}

void Display::TsengWritePage(uint8_t page) {
  runtime_.machine.Out8(platform::Vga::kSegmentSelect, page);
}

void Display::TridentWritePage(uint8_t page) {
  // The low byte is the register index and the high byte its data: page 0 sends 0x020E, page 1
  // sends 0x030E.
  runtime_.machine.Out16(platform::Vga::kSequencerIndex,
                         static_cast<uint16_t>(kTridentBankIndex | ((page ^ 0x02) << 8)));
}

void Display::CrtcVisiblePage(uint8_t page) {
  // Page 1 starts at 0x4000, sent as 0x400C for the high half and 0x000D for the low half.
  const uint16_t start = static_cast<uint16_t>(page * 0x4000);
  auto& machine = runtime_.machine;
  machine.Out16(platform::Vga::kCrtcIndex,
                static_cast<uint16_t>(kCrtcStartHigh | (start & 0xFF00)));
  machine.Out16(platform::Vga::kCrtcIndex,
                static_cast<uint16_t>(kCrtcStartLow | ((start & 0x00FF) << 8)));
}

void Display::NoPageSwitch(uint8_t) {}

// A count larger than the target is cut to fit, which lets key frame runs pass the screen's end.
void Display::FillRun(std::span<uint8_t> target, uint16_t count, uint8_t value) {
  // The card is given words of the value twice over and a last byte; the
  // bytes they leave are the value `count` times, which one fill writes.
  std::fill_n(target.begin(), std::min<size_t>(count, target.size()), value);
}

void Display::WaitRetrace(uint8_t count) {
  auto& machine = runtime_.machine;
  // Waits for count - 1 retraces: 1 returns at once, while 0 waits for 255 because the counter
  // must wrap round to it.
  for (uint8_t i = 1; i != count; ++i) {
    // A retrace already under way is left first, so that each pass counts a new one.
    while (machine.In8(platform::Vga::kInputStatus) & kRetraceBit) {
    }
    while (!(machine.In8(platform::Vga::kInputStatus) & kRetraceBit)) {
    }
  }
}

std::span<uint8_t> Display::Screen() { return runtime_.machine.vga().FrameWindow(); }

}  // namespace gfx
