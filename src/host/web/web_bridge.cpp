#include "host/web/web_bridge.h"

#include <emscripten.h>

// The page's script defines `IntroPage` before the module starts.
EM_JS(void, intro_present_frame, (const uint8_t* rgba, size_t size, uint32_t lo, uint32_t hi),
      { IntroPage.presentFrame(HEAPU8.subarray(rgba, rgba + size), lo >>> 0, hi >>> 0); });
EM_JS(void, intro_queue_audio, (const uint8_t* bytes, size_t size, uint32_t rate, double when),
      { IntroPage.queueAudio(HEAPU8.slice(bytes, bytes + size), rate >>> 0, when); });
EM_JS(double, intro_page_clock_ms, (), { return IntroPage.clockMs(); });
EM_JS(void, intro_run_ended, (int code, size_t frames, const char* rows),
      { IntroPage.runEnded(code, frames >>> 0, UTF8ToString(rows)); });

namespace host::web {

void PresentFrame(const uint8_t* rgba, size_t size, uint32_t hash_low, uint32_t hash_high) {
  intro_present_frame(rgba, size, hash_low, hash_high);
}
void QueueAudio(const uint8_t* bytes, size_t size, uint32_t rate_hz, double when_ms) {
  intro_queue_audio(bytes, size, rate_hz, when_ms);
}
double PageClockMs() { return intro_page_clock_ms(); }
void Yield(uint32_t ms) { emscripten_sleep(ms); }
void RunEnded(int exit_code, size_t frames, const char* text_rows) {
  intro_run_ended(exit_code, frames, text_rows);
}

}  // namespace host::web
