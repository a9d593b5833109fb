#include "host/web/web_bridge.h"

#include <emscripten.h>

// The page's script defines `IntroPage` before the module starts. The
// bodies are JavaScript, which the C++ formatter must leave alone; unsigned
// numbers cross as doubles, since the page's integers are signed.
// clang-format off
EM_JS(void, intro_present_frame, (const uint8_t* rgba, size_t size, double lo, double hi), {
  IntroPage.presentFrame(HEAPU8.subarray(rgba, rgba + size), lo, hi);
});
EM_JS(void, intro_queue_audio, (const uint8_t* bytes, size_t size, double rate, double when), {
  IntroPage.queueAudio(HEAPU8.slice(bytes, bytes + size), rate, when);
});
EM_JS(double, intro_page_clock_ms, (), {
  return IntroPage.clockMs();
});
// Fills `name` (a key's name) or `values` (x, y, and the buttons or the
// key's press) and returns the event's kind: 0 none, 1 key, 2 joystick,
// 3 mouse.
EM_JS(int, intro_next_input, (char* name, int name_size, double* values), {
  const event = IntroPage.takeInput();
  if (!event) return 0;
  if (event.kind === 1) stringToUTF8(event.name, name, name_size);
  HEAPF64[(values >> 3) + 0] = event.x || 0;
  HEAPF64[(values >> 3) + 1] = event.y || 0;
  HEAPF64[(values >> 3) + 2] = event.kind === 1 ? (event.press ? 1 : 0) : (event.buttons || 0);
  return event.kind;
});
EM_JS(void, intro_run_ended, (int code, double frames, const char* rows, double virtual_ms), {
  IntroPage.runEnded(code, frames, UTF8ToString(rows), virtual_ms);
});
// clang-format on

namespace host::web {

void PresentFrame(const uint8_t* rgba, size_t size, uint32_t hash_low, uint32_t hash_high) {
  intro_present_frame(rgba, size, hash_low, hash_high);
}
void QueueAudio(const uint8_t* bytes, size_t size, uint32_t rate_hz, double when_ms) {
  intro_queue_audio(bytes, size, rate_hz, when_ms);
}
double PageClockMs() { return intro_page_clock_ms(); }
void Yield(uint32_t ms) { emscripten_sleep(ms); }
PageInput NextInput() {
  char name[32] = {};
  double values[3] = {};
  PageInput input;
  switch (intro_next_input(name, sizeof name, values)) {
    case 1:
      input.kind = PageInput::Kind::kKey;
      input.key = name;
      input.press = values[2] != 0;
      break;
    case 2:
      input.kind = PageInput::Kind::kJoystick;
      break;
    case 3:
      input.kind = PageInput::Kind::kMouse;
      break;
    default:
      return input;
  }
  input.x = values[0];
  input.y = values[1];
  input.buttons = static_cast<uint8_t>(values[2]);
  return input;
}

void RunEnded(int exit_code, size_t frames, const char* text_rows, double virtual_ms) {
  intro_run_ended(exit_code, static_cast<double>(frames), text_rows, virtual_ms);
}

}  // namespace host::web
