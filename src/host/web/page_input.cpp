/*
 * Passes one page event on as a call to the core's input path or to the stop request; an event of
 * kind kNone changes nothing.
 */
#include "host/web/page_input.h"

namespace host::web {

void ApplyPageInput(const PageInput& event, InputPath& input, StopRequest& stop) {
  switch (event.kind) {
    case PageInput::Kind::kKey:
      input.PageKey(event.code, event.press);
      break;
    case PageInput::Kind::kGamepad: {
      SticksState sticks;
      for (size_t i = 0; i < sticks.axes.size(); ++i)
        sticks.axes[i] = PositionOfPageAxis(event.axes[i]);
      // Keeps the four stick buttons only: 1Fh becomes 0Fh.
      sticks.buttons = event.buttons & 0x0F;
      input.Sticks(sticks);
      break;
    }
    case PageInput::Kind::kPointer:
      input.Pointer(event.x, event.y, event.buttons);
      break;
    case PageInput::Kind::kStop:
      stop.Request(kPageStopExit);
      break;
    case PageInput::Kind::kNone:
      break;
  }
}

}  // namespace host::web
