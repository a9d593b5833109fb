#include "host/web/web_bridge.h"

#include <emscripten.h>

#include "host/core/key_names.h"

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
// Fills `code` (a key's KeyboardEvent.code) and `values` (a key: its
// press; a gamepad: four axes and the buttons; the pointer: x, y and the
// buttons at [4]) and returns the event's kind: 0 none, 1 key, 2 gamepad,
// 3 pointer, 4 stop.
EM_JS(int, intro_next_input, (char* code, int code_size, double* values), {
  const event = IntroPage.takeInput();
  if (!event) return 0;
  const at = values >> 3;
  if (event.kind === 1) {
    stringToUTF8(event.code, code, code_size);
    HEAPF64[at] = event.press ? 1 : 0;
  } else if (event.kind === 2) {
    for (let i = 0; i < 4; ++i) HEAPF64[at + i] = event.axes[i] || 0;
    HEAPF64[at + 4] = event.buttons || 0;
  } else if (event.kind === 3) {
    HEAPF64[at] = event.x;
    HEAPF64[at + 1] = event.y;
    HEAPF64[at + 4] = event.buttons || 0;
  }
  return event.kind;
});
EM_JS(void, intro_run_ended, (int code, double frames, const char* rows, double virtual_ms,
                              const char* digest), {
  IntroPage.runEnded(code, frames, UTF8ToString(rows), virtual_ms, UTF8ToString(digest));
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
  char code[32] = {};
  double values[5] = {};
  PageInput input;
  switch (intro_next_input(code, sizeof code, values)) {
    case 1:
      input.kind = PageInput::Kind::kKey;
      input.code = code;
      input.press = values[0] != 0;
      break;
    case 2:
      input.kind = PageInput::Kind::kGamepad;
      for (size_t i = 0; i < input.axes.size(); ++i) input.axes[i] = values[i];
      break;
    case 3:
      input.kind = PageInput::Kind::kPointer;
      input.x = values[0];
      input.y = values[1];
      break;
    case 4:
      input.kind = PageInput::Kind::kStop;
      return input;
    default:
      return input;
  }
  input.buttons = static_cast<uint8_t>(values[4]);
  return input;
}

void RunEnded(int exit_code, size_t frames, const char* text_rows, double virtual_ms,
              const char* digest) {
  intro_run_ended(exit_code, static_cast<double>(frames), text_rows, virtual_ms, digest);
}

}  // namespace host::web

// The page asks whether the keyboard has a key, so that it keeps the keys
// the player uses from the browser (and leaves it the others).
extern "C" EMSCRIPTEN_KEEPALIVE int intro_page_has_key(const char* code) {
  return host::FindPageKey(code) ? 1 : 0;
}
