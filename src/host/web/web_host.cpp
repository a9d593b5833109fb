#include "host/web/web_host.h"

#include "host/key_names.h"
#include "host/web/web_bridge.h"
#include "platform/machine.h"

namespace host::web {

namespace {
constexpr double kNanosecondsPerMs = 1e6;
// In fast mode the page still gets a turn this often, so it stays responsive.
constexpr double kFastYieldEveryMs = 25;
// In real time, a run that is behind yields at least this often.
constexpr double kLateYieldEveryMs = 50;

uint8_t Expand(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
}  // namespace

uint64_t FrameHash(const uint8_t* bytes, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

WebHost::WebHost(const HostSettings& settings, platform::Machine& machine)
    : machine_(machine), realtime_(settings.speed == HostSettings::Speed::kRealtime) {}

void WebHost::OnRetrace(platform::VirtualTime when) {
  if (machine_.video_bios().GetMode() == platform::VideoBios::kGraphicsMode && ImageChanged())
    Present();
  Pace(when);
  TakeInput();
}

// The page's keys, gamepad and pointer reach the machine here, at a retrace
// start of the program's own run, as a keyboard's bytes would arrive.
void WebHost::TakeInput() {
  for (PageInput input = NextInput(); input.kind != PageInput::Kind::kNone; input = NextInput()) {
    switch (input.kind) {
      case PageInput::Kind::kKey:
        if (const auto key = FindKey(input.key)) {
          const std::vector<uint8_t> bytes = KeyBytes(*key, input.press);
          machine_.keyboard().KeyEvent(bytes);
        }
        break;
      case PageInput::Kind::kJoystick:
        machine_.game_port().SetStick(0, input.x, input.y);
        machine_.game_port().SetButtons(input.buttons);
        break;
      case PageInput::Kind::kMouse:
        machine_.mouse().Update(static_cast<int>(input.x), static_cast<int>(input.y),
                                input.buttons);
        break;
      case PageInput::Kind::kNone:
        break;
    }
  }
}

bool WebHost::ImageChanged() {
  const platform::Vga& vga = machine_.vga();
  vga.VisibleImage(indices_);
  if (!last_rgb_.empty() && indices_ == last_indices_ && vga.dac() == last_dac_) return false;
  last_indices_ = indices_;
  last_dac_ = vga.dac();
  // A different palette can still give the same colours; a frame counts
  // only when the colours shown differ, as the capture counts it.
  std::vector<uint8_t> rgb(indices_.size() * 3);
  for (size_t i = 0; i < indices_.size(); ++i) {
    const platform::DacColour& c = last_dac_[indices_[i]];
    rgb[i * 3] = Expand(c.red);
    rgb[i * 3 + 1] = Expand(c.green);
    rgb[i * 3 + 2] = Expand(c.blue);
  }
  if (rgb == last_rgb_) return false;
  last_rgb_ = std::move(rgb);
  return true;
}

void WebHost::Present() {
  ++frames_;
  rgba_.resize(indices_.size() * 4);
  for (size_t i = 0; i < indices_.size(); ++i) {
    rgba_[i * 4] = last_rgb_[i * 3];
    rgba_[i * 4 + 1] = last_rgb_[i * 3 + 1];
    rgba_[i * 4 + 2] = last_rgb_[i * 3 + 2];
    rgba_[i * 4 + 3] = 0xFF;
  }
  const uint64_t hash = FrameHash(last_rgb_.data(), last_rgb_.size());
  PresentFrame(rgba_.data(), rgba_.size(), static_cast<uint32_t>(hash),
               static_cast<uint32_t>(hash >> 32));
}

void WebHost::Pace(platform::VirtualTime when) {
  const double now = PageClockMs();
  if (realtime_) {
    const double due = static_cast<double>(when) / kNanosecondsPerMs;
    if (due > now) {
      Yield(static_cast<uint32_t>(due - now));
      last_yield_ms_ = PageClockMs();
      return;
    }
    if (now - last_yield_ms_ < kLateYieldEveryMs) return;
  } else if (now - last_yield_ms_ < kFastYieldEveryMs) {
    return;
  }
  Yield(0);
  last_yield_ms_ = PageClockMs();
}

}  // namespace host::web
