// The window's pointer as the program's mouse driver sees it: SDL's mouse
// events at window pixels go through the real window (on SDL's dummy video
// driver, which needs no display), the window front and the core's input
// path, and land at the ends and the middle of the range the program set.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/core/session.h"
#include "host/sdl/window_front.h"
#include "platform/machine.h"

namespace {

struct Point {
  int window_x, window_y;
  uint16_t driver_x, driver_y;
};

struct Case {
  const char* what;
  bool integer_scaling;
  std::vector<Point> points;
};

TEST(WindowPointer, ThePicturesEdgesAndMiddleReachTheDriversEndsAndMiddle) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The default window is 960 x 720. The program's range: 0 to 638 across
  // (its 320 columns, doubled), 0 to 199 down.
  const Case cases[] = {
      {"the picture fills the window",
       false,
       {{0, 0, 0, 0}, {959, 719, 638, 199}, {480, 360, 319, 100}, {959, 0, 638, 0}}},
      {"whole pixels: the picture at (160, 160), 640 x 400, with bars",
       true,
       {{160, 160, 0, 0},
        {799, 559, 638, 199},
        {480, 360, 319, 100},
        {40, 700, 0, 199},  // in the bars: the nearest edge
        {950, 10, 638, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::HostSettings settings;
    settings.kind = host::HostSettings::Kind::kSdl;
    settings.start_mode = 0x13;
    settings.devices.mouse = host::Presence::kPresent;
    settings.window.integer_scaling = c.integer_scaling;
    host::Session session(settings, "INTRO.EXE", {});
    auto& mouse = session.machine().mouse();
    mouse.SetPresent(true);
    mouse.SetHorizontalRange(0, 638);
    mouse.SetVerticalRange(0, 199);
    std::string error;
    auto window = host::Window::Open(settings.window, &error);
    ASSERT_TRUE(window) << error;
    host::WindowFront front(settings, std::move(window), session);
    host::FrameSampler screen;
    screen.Sample(session.machine());
    front.OnStart(screen, host::RunStart{});
    for (const Point& p : c.points) {
      SCOPED_TRACE(testing::Message() << "at " << p.window_x << ", " << p.window_y);
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      motion.motion.x = p.window_x;
      motion.motion.y = p.window_y;
      ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();
      front.TakeInput(session.input(), session.stop());
      EXPECT_EQ(mouse.x(), p.driver_x);
      EXPECT_EQ(mouse.y(), p.driver_y);
    }
  }
}

}  // namespace
