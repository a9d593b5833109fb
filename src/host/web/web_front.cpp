#include "host/web/web_front.h"

#include "host/web/page_input.h"
#include "host/web/web_bridge.h"

namespace host::web {

namespace {
constexpr double kNanosecondsPerMs = 1e6;
// In fast mode the page still gets a turn this often, so it stays responsive.
constexpr double kFastYieldEveryMs = 25;
// In real time, a run that is behind yields at least this often.
constexpr double kLateYieldEveryMs = 50;
}  // namespace

WebFront::WebFront(const HostSettings& settings, const DigestFront* digest)
    : realtime_(settings.speed == HostSettings::Speed::kRealtime), digest_(digest) {}

int64_t WebFront::NowNs() const { return static_cast<int64_t>(PageClockMs() * kNanosecondsPerMs); }

void WebFront::Wait(int64_t ns) {
  Yield(static_cast<uint32_t>(ns / 1'000'000));
  last_yield_ms_ = PageClockMs();
}

void WebFront::OnFrame(const FrameSampler& screen, bool, uint64_t, platform::VirtualTime) {
  // The page counts the frames the capture records.
  if (screen.IsNewFrame(frames_ == 0)) Present(screen.graphics().rgb());
}

void WebFront::Present(const std::vector<uint8_t>& rgb) {
  ++frames_;
  const size_t pixels = rgb.size() / 3;
  rgba_.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    rgba_[i * 4] = rgb[i * 3];
    rgba_[i * 4 + 1] = rgb[i * 3 + 1];
    rgba_[i * 4 + 2] = rgb[i * 3 + 2];
    rgba_[i * 4 + 3] = 0xFF;
  }
  // The same hash as the digest's.
  const uint64_t hash = Fnv1a64(rgb);
  PresentFrame(rgba_.data(), rgba_.size(), static_cast<uint32_t>(hash),
               static_cast<uint32_t>(hash >> 32));
}

// The page's events reach the machine here, at a retrace start of the
// program's own run, as a keyboard's bytes would arrive.
void WebFront::TakeInput(InputPath& input, StopRequest& stop) {
  // The pacing gave the page its turn when the run is ahead; a run that is
  // behind, or fast, still gives it one now and then.
  const double every = realtime_ ? kLateYieldEveryMs : kFastYieldEveryMs;
  if (PageClockMs() - last_yield_ms_ >= every) Wait(0);
  for (PageInput event = NextInput(); event.kind != PageInput::Kind::kNone; event = NextInput()) {
    ApplyPageInput(event, input, stop);
  }
}

void WebFront::OnAudio(platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) {
  // The test mode plays without sound, as fast as it can.
  if (!realtime_) return;
  QueueAudio(bytes.data(), bytes.size(), rate, static_cast<double>(when) / kNanosecondsPerMs);
}

void WebFront::OnRunEnd(RunEnd& end) {
  RunEnded(end.exit_code, frames_, end.text_rows.c_str(),
           static_cast<double>(end.virtual_time) / kNanosecondsPerMs,
           digest_ ? digest_->Text().c_str() : "");
}

}  // namespace host::web
