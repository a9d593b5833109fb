// The mouse module's set-up of the driver, its handler and its shutdown.
#include "input/mouse.h"

#include <gtest/gtest.h>

#include "input/input_fixture.h"

namespace {

using input_test::InputFixture;

// Checks the mouse module against an emulated driver that is absent until a test marks it present.
// Initialisation sets up a present driver, installs an event handler and registers a shutdown
// step; the handler then stores each reported position. Without a driver it must make no driver
// call and register nothing.
TEST(Mouse, WithoutADriverNothingIsSetUpAndNothingRegistered) {
  InputFixture f;
  f.input.mouse.InitMouse();
  EXPECT_EQ(f.input.mouse.MousePresent, 0);
  EXPECT_EQ(f.machine->mouse().service_calls(), 0u);
  EXPECT_FALSE(f.system->runtime.chain.HasHead());
}

TEST(Mouse, DriverIsSetUpForTheScreen) {
  InputFixture f;
  auto& driver = f.machine->mouse();
  driver.SetPresent(true);
  f.input.mouse.InitMouse();
  EXPECT_EQ(f.input.mouse.MousePresent, 1);
  EXPECT_EQ(driver.event_mask(), 0xFFFF);
  EXPECT_TRUE(driver.has_handler());
  EXPECT_EQ(driver.min_x(), 0);
  EXPECT_EQ(driver.max_x(), 640);
  EXPECT_EQ(driver.min_y(), 0);
  EXPECT_EQ(driver.max_y(), 199);
  EXPECT_EQ(driver.mickeys_x(), 4);
  EXPECT_EQ(driver.mickeys_y(), 8);
  EXPECT_EQ(driver.x(), 320);
  EXPECT_EQ(driver.y(), 100);
  EXPECT_TRUE(f.system->runtime.chain.HasHead());
}

// The driver's x runs to 640, so it is halved with the remainder dropped: 639 gives 319. The y
// value is taken as it is.
TEST(Mouse, HandlerHalvesTheDriversHorizontalCoordinate) {
  InputFixture f;
  f.machine->mouse().SetPresent(true);
  f.input.mouse.InitMouse();
  f.machine->mouse().Update(639, 150, 0);
  EXPECT_EQ(f.input.mouse.MousePosition.x, 319);
  EXPECT_EQ(f.input.mouse.MousePosition.y, 150);
  // 700 is held to 640 by the driver, hence 320.
  f.machine->mouse().Update(700, 150, 0);  // the driver keeps the range
  EXPECT_EQ(f.input.mouse.MousePosition.x, 320);
}

TEST(Mouse, ShutdownRemovesTheHandlerAndKeepsTheSetUp) {
  InputFixture f;
  auto& driver = f.machine->mouse();
  driver.SetPresent(true);
  f.input.mouse.InitMouse();
  driver.Update(100, 50, 0);
  EXPECT_EQ(f.input.mouse.MousePosition.x, 50);
  EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.ExitProgram(0); }), 0);
  EXPECT_EQ(driver.event_mask(), 0);
  EXPECT_FALSE(driver.has_handler());
  EXPECT_EQ(driver.max_x(), 640);
  // A handler still in place would store x as 5; the old 50 shows that none ran.
  driver.Update(10, 10, 1);
  EXPECT_EQ(f.input.mouse.MousePosition.x, 50) << "no handler of the program is called";
}

}  // namespace
