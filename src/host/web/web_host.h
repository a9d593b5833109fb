// The web host: runs the program in a browser page, showing every changed
// image on the page's canvas, and yielding to the page at retrace starts so
// that it never freezes and the virtual clock follows the page's clock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/settings.h"
#include "platform/clock.h"
#include "platform/vga.h"

namespace platform {
class Machine;
}

namespace host::web {

class WebHost {
 public:
  WebHost(const HostSettings& settings, platform::Machine& machine);

  // At every retrace start.
  void OnRetrace(platform::VirtualTime when);
  size_t frame_count() const { return frames_; }

 private:
  bool ImageChanged();
  void Present();
  void Pace(platform::VirtualTime when);
  void TakeInput();

  platform::Machine& machine_;
  bool realtime_;
  double last_yield_ms_ = 0;
  size_t frames_ = 0;
  std::array<uint8_t, platform::Vga::kFrameBytes> indices_{};
  std::array<uint8_t, platform::Vga::kFrameBytes> last_indices_{};
  std::array<platform::DacColour, 256> last_dac_{};
  std::vector<uint8_t> last_rgb_;
  std::vector<uint8_t> rgba_;
};

// 64-bit FNV-1a over a byte string: the frame hash the test mode reports.
uint64_t FrameHash(const uint8_t* bytes, size_t size);

}  // namespace host::web
