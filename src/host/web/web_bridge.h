// The calls from the web host into the page's script (player.js): the
// picture, the sound, the title and the end of a run. Everything the page
// shows or plays passes through these few functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/web/page_input.h"

namespace host::web {

// A 320 x 200 RGBA image for the canvas, and its hash for the test mode.
void PresentFrame(const uint8_t* rgba, size_t size, uint32_t hash_low, uint32_t hash_high);
// Bytes the card played: 8-bit unsigned mono at `rate_hz`, the first of
// them due `when_ms` after the start of the run.
void QueueAudio(const uint8_t* bytes, size_t size, uint32_t rate_hz, double when_ms);
// Milliseconds on the page's clock since the run started.
double PageClockMs();
// Gives the page a turn: sleeps `ms` (0: only yields) and lets events in.
void Yield(uint32_t ms);
// One input event the page has queued since the last call, or none.
PageInput NextInput();
// The run ended: its exit code, the distinct frames shown and, for an end
// in text mode, the text screen's non-blank rows. `virtual_ms` is the
// run's length on the machine's clock; `digest` the run's digest lines
// (host/core/run_digest.h) in the test mode, else empty.
void RunEnded(int exit_code, size_t frames, const char* text_rows, double virtual_ms,
              const char* digest);

}  // namespace host::web
