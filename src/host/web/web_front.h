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
#include "host/core/run_digest.h"
#include "host/core/settings.h"

namespace host::web {

class WebFront : public Front, public WallClock {
 public:
  // `digest`: the run's digest, which the test mode shows at the end (none
  // outside it).
  WebFront(const HostSettings& settings, const DigestFront* digest);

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
  const DigestFront* digest_;
  double last_yield_ms_ = 0;
  size_t frames_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace host::web
