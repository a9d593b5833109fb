// The page's events as the page's script hands them over, and how they
// reach the core's input path: keys by their KeyboardEvent.code through the
// key table, the first gamepad's two sticks and four buttons, the pointer
// over the canvas, and the Stop button.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/core/input_path.h"
#include "host/core/stop_request.h"

namespace host::web {

struct PageInput {
  enum class Kind { kNone, kKey, kGamepad, kPointer, kStop } kind = Kind::kNone;
  std::string code;  // kKey: the KeyboardEvent.code
  bool press = false;
  std::array<double, 4> axes{};  // kGamepad: x1, y1, x2, y2 from -1.0 to 1.0
  double x = 0, y = 0;           // kPointer: 0.0 to 1.0 across and down the canvas
  uint8_t buttons = 0;           // kGamepad: bits 0-3; kPointer: bit 0 left, bit 1 right
};

// The exit code of the page's Stop: the viewer's early end, as the window's
// second close.
inline constexpr int kPageStopExit = 10;

void ApplyPageInput(const PageInput& event, InputPath& input, StopRequest& stop);

}  // namespace host::web
