// The mouse driver's services and the calls of the registered handler.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MouseDriver;
using platform::MouseEvent;

// Presence is never set here, so the handler is not stored, the update calls nothing, and not even
// the reset is counted as a service call.
TEST(MouseDriver, WithoutADriverTheResetReportsNothingAndServicesDoNothing) {
  MouseDriver mouse;
  EXPECT_EQ(mouse.Reset(), 0);
  int calls = 0;
  mouse.SetEventHandler(0xFFFF, [&](const MouseEvent&) { ++calls; });
  mouse.SetHorizontalRange(0, 640);
  mouse.Update(10, 10, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(mouse.has_handler());
  EXPECT_EQ(mouse.service_calls(), 0u);
}

TEST(MouseDriver, HandlerIsCalledWithTheEventsItsMaskSelects) {
  MouseDriver mouse;
  mouse.SetPresent(true);
  EXPECT_EQ(mouse.Reset(), MouseDriver::kInstalled);
  std::vector<MouseEvent> events;
  mouse.SetEventHandler(MouseDriver::kMotion | MouseDriver::kLeftPressed,
                        [&](const MouseEvent& e) { events.push_back(e); });
  // The reset leaves the pointer at 320, 100, so this position counts as a move. The next updates
  // repeat it, and then only a change of the buttons can raise a condition.
  mouse.Update(100, 50, 0);  // motion
  mouse.Update(100, 50, 1);  // left pressed
  mouse.Update(100, 50, 0);  // left released: not in the mask
  mouse.Update(100, 50, 0);  // nothing happened
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].condition, MouseDriver::kMotion);
  EXPECT_EQ(events[0].x, 100);
  EXPECT_EQ(events[0].y, 50);
  EXPECT_EQ(events[1].condition, MouseDriver::kLeftPressed);
  EXPECT_EQ(events[1].buttons, 1);
}

TEST(MouseDriver, PointerStaysInsideTheRange) {
  MouseDriver mouse;
  mouse.SetPresent(true);
  mouse.Reset();
  EXPECT_EQ(mouse.x(), 320);
  EXPECT_EQ(mouse.y(), 100);
  mouse.SetHorizontalRange(0, 640);
  mouse.SetVerticalRange(0, 199);
  // Both ends of a range can be reached: -40 is clipped to 0 and 5000 to 199.
  mouse.Update(-40, 5000, 0);
  EXPECT_EQ(mouse.x(), 0);
  EXPECT_EQ(mouse.y(), 199);
  mouse.SetPosition(700, 10);
  EXPECT_EQ(mouse.x(), 640);
  // The limits are swapped into 20 to 50, and the pointer, left at y 10 by the call above, is
  // pulled to 20 at once, without waiting for an update.
  mouse.SetVerticalRange(50, 20);  // given the wrong way round
  EXPECT_EQ(mouse.min_y(), 20);
  EXPECT_EQ(mouse.max_y(), 50);
  EXPECT_EQ(mouse.y(), 20);
}

TEST(MouseDriver, MaskZeroWithoutAHandlerRemovesIt) {
  MouseDriver mouse;
  mouse.SetPresent(true);
  mouse.Reset();
  int calls = 0;
  mouse.SetEventHandler(0xFFFF, [&](const MouseEvent&) { ++calls; });
  mouse.SetEventHandler(0, nullptr);
  // This both moves the pointer and presses buttons, so a handler still registered under the full
  // mask would have been called.
  mouse.Update(1, 1, 3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(mouse.event_mask(), 0);
  EXPECT_FALSE(mouse.has_handler());
}

}  // namespace
