// The web front: the program in a browser page. It shows every new frame on
// the page's canvas, plays the card's bytes through the page, yields to the
// page at retrace starts so that it never freezes (its clock is the page's
// clock), and hands the page's keys, gamepad, pointer and stop to the
// core's input path.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/front.h"
#include "host/core/pacer.h"
#include "host/core/settings.h"

namespace host::web {

class WebFront : public Front, public WallClock {
 public:
  explicit WebFront(const HostSettings& settings);

  FrontDevices devices() const override { return {false, true}; }
  void OnFrame(const FrameSampler& screen, bool changed, uint64_t retrace,
               platform::VirtualTime when) override;
  void TakeInput(InputPath& input, StopRequest& stop) override;
  void OnAudio(platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) override;
  void OnRunEnd(RunEnd& end) override;

  // The page's clock, and its turns.
  int64_t NowNs() const override;
  void Wait(int64_t ns) override;

 private:
  void Present(const std::vector<uint8_t>& rgb);

  bool realtime_;
  double last_yield_ms_ = 0;
  size_t frames_ = 0;
  std::vector<uint8_t> rgba_;
};

// 64-bit FNV-1a over a byte string: the frame hash the test mode reports.
uint64_t FrameHash(const uint8_t* bytes, size_t size);

}  // namespace host::web
