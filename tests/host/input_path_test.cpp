// The core's input path, driven as each front drives it: the window hands
// set-1 codes, SDL axes and the pointer's place over the picture; the page
// hands KeyboardEvent codes, gamepad axes from -1 to 1 and the pointer's
// place over the canvas. Each reaches the same device of the model PC.
#include "host/core/input_path.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/stop_request.h"
#include "host/web/page_input.h"
#include "platform/machine.h"

namespace {

using host::web::PageInput;

constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

// A fresh machine with its devices, and what the keyboard controller has
// received so far.
struct Fixture {
  Fixture() : machine(platform::MachineSettings{}), input(machine) {
    machine.game_port().SetPresent(true);
    machine.mouse().SetPresent(true);
    // A line-1 handler as the program's: it reads port 60h, acknowledges the
    // byte on port 61h and ends the interrupt.
    machine.vectors().Set(platform::Pic::kVectorBase + 1, [this] {
      received.push_back(machine.In8(0x60));
      const uint8_t b = machine.In8(0x61);
      machine.Out8(0x61, b | 0x80);
      machine.Out8(0x61, b & 0x7F);
      machine.Out8(0x20, 0x20);
    });
  }
  // The bytes the keyboard controller delivered since the last call (an
  // event's second byte follows a millisecond after the first).
  std::vector<uint8_t> KeyboardBytes() {
    machine.AdvanceTo(machine.now() + 2 * kMs);
    return std::exchange(received, {});
  }
  void RunTo(platform::VirtualTime when) {
    machine.AdvanceTo(when);
    input.Tick();
  }
  platform::Machine machine;
  host::InputPath input;
  host::StopRequest stop;
  std::vector<uint8_t> received;
};

PageInput PageKey(const char* code, bool press) {
  PageInput event;
  event.kind = PageInput::Kind::kKey;
  event.code = code;
  event.press = press;
  return event;
}

// The ways a front presses and releases a key.
struct KeyFront {
  const char* name;
  std::function<void(Fixture&, bool press)> key;
};

TEST(InputPath, EveryFrontsEscapeReachesTheKeyboardControllerAs01h) {
  const KeyFront fronts[] = {
      {"window", [](Fixture& f, bool press) { f.input.Key(0x01, false, press); }},
      {"page",
       [](Fixture& f, bool press) {
         host::web::ApplyPageInput(PageKey("Escape", press), f.input, f.stop);
       }},
  };
  for (const KeyFront& front : fronts) {
    SCOPED_TRACE(front.name);
    Fixture f;
    front.key(f, true);
    EXPECT_EQ(f.KeyboardBytes(), std::vector<uint8_t>{0x01});
    f.RunTo(60 * kMs);
    front.key(f, false);
    f.input.Tick();  // the release goes at the retrace it came in
    EXPECT_EQ(f.KeyboardBytes(), std::vector<uint8_t>{0x81});
  }
}

TEST(InputPath, PageKeysGiveTheCodesOfTheKeyTable) {
  const struct {
    const char* code;
    std::vector<uint8_t> make;
  } cases[] = {
      {"Space", {0x39}},     {"Enter", {0x1C}},         {"KeyQ", {0x10}},
      {"AltLeft", {0x38}},   {"ArrowUp", {0xE0, 0x48}}, {"NumpadEnter", {0xE0, 0x1C}},
      {"Backquote", {0x29}}, {"Numpad5", {0x4C}},       {"F12", {0x58}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Fixture f;
    host::web::ApplyPageInput(PageKey(c.code, true), f.input, f.stop);
    EXPECT_EQ(f.KeyboardBytes(), c.make);
  }
  // A key the PC keyboard lacks sends nothing.
  Fixture f;
  EXPECT_FALSE(f.input.PageKey("MetaLeft", true));
  EXPECT_EQ(f.KeyboardBytes(), std::vector<uint8_t>{});
}

TEST(InputPath, ATenMillisecondTapIsHeldFiftyMilliseconds) {
  const KeyFront fronts[] = {
      {"window", [](Fixture& f, bool press) { f.input.Key(0x39, false, press); }},
      {"page",
       [](Fixture& f, bool press) {
         host::web::ApplyPageInput(PageKey("Space", press), f.input, f.stop);
       }},
  };
  for (const KeyFront& front : fronts) {
    SCOPED_TRACE(front.name);
    Fixture f;
    f.RunTo(1000 * kMs);
    front.key(f, true);
    f.RunTo(1010 * kMs);
    front.key(f, false);
    f.RunTo(1049 * kMs);
    EXPECT_EQ(f.received, std::vector<uint8_t>{0x39}) << "the release waits";
    f.RunTo(1050 * kMs);
    EXPECT_EQ(f.received, (std::vector<uint8_t>{0x39, 0xB9}));
  }
}

TEST(InputPath, AHeldKeyRepeatsAfterHalfASecondTenTimesASecond) {
  Fixture f;
  f.input.HoldKey("Escape");
  f.RunTo(499 * kMs);
  EXPECT_EQ(f.received, std::vector<uint8_t>{0x01});
  f.RunTo(500 * kMs);
  EXPECT_EQ(f.received, (std::vector<uint8_t>{0x01, 0x01}));
  f.RunTo(599 * kMs);
  EXPECT_EQ(f.received.size(), 2u);
  f.RunTo(600 * kMs);
  EXPECT_EQ(f.KeyboardBytes(), (std::vector<uint8_t>{0x01, 0x01, 0x01}));
  // A key the host repeats (held in the window or the page) goes again.
  f.input.Key(0x1C, false, true);
  f.input.Key(0x1C, false, true);
  EXPECT_EQ(f.KeyboardBytes(), (std::vector<uint8_t>{0x1C, 0x1C}));
}

TEST(InputPath, TheGamepadsAxesLandOnTheRightStickAxes) {
  const struct {
    const char* front;
    std::function<void(Fixture&)> move;
  } cases[] = {
      {"window",
       [](Fixture& f) {
         host::SticksState s;
         s.axes = {host::PositionOfSdlAxis(-32768), host::PositionOfSdlAxis(32767),
                   host::PositionOfSdlAxis(0), host::PositionOfSdlAxis(-32768)};
         s.buttons = 0b0101;
         f.input.Sticks(s);
       }},
      {"page",
       [](Fixture& f) {
         PageInput event;
         event.kind = PageInput::Kind::kGamepad;
         event.axes = {-1.0, 1.0, 0.0, -1.0};
         event.buttons = 0b0101;
         host::web::ApplyPageInput(event, f.input, f.stop);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.front);
    Fixture f;
    c.move(f);
    const auto& port = f.machine.game_port();
    EXPECT_DOUBLE_EQ(port.stick_x(0), 0.0);
    EXPECT_DOUBLE_EQ(port.stick_y(0), 1.0);
    EXPECT_NEAR(port.stick_x(1), 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(port.stick_y(1), 0.0);
    // Buttons 1 and 3 are down: their bits 4 and 6 of port 201h read 0.
    EXPECT_EQ(f.machine.In8(0x201) & 0xF0, 0xA0);
  }
}

TEST(InputPath, ThePointersEndsAndMiddleMapToTheDriversRange) {
  const struct {
    const char* front;
    std::function<void(Fixture&, double x, double y)> point;
  } fronts[] = {
      {"window", [](Fixture& f, double x, double y) { f.input.Pointer(x, y, 0); }},
      {"page",
       [](Fixture& f, double x, double y) {
         PageInput event;
         event.kind = PageInput::Kind::kPointer;
         event.x = x;
         event.y = y;
         host::web::ApplyPageInput(event, f.input, f.stop);
       }},
  };
  const struct {
    double x, y;
    uint16_t driver_x, driver_y;
  } points[] = {
      {0.0, 0.0, 0, 0},      // the top left: the range's first point
      {1.0, 1.0, 639, 199},  // the bottom right: its last
      {0.5, 0.5, 320, 100},  // the middle, rounded to the nearest
      {-0.2, 1.3, 0, 199},   // outside the picture: clipped to its edge
  };
  for (const auto& front : fronts) {
    for (const auto& p : points) {
      SCOPED_TRACE(std::string(front.front) + " " + std::to_string(p.x));
      Fixture f;
      front.point(f, p.x, p.y);
      EXPECT_EQ(f.machine.mouse().x(), p.driver_x);
      EXPECT_EQ(f.machine.mouse().y(), p.driver_y);
    }
    // In the range the program set (int 33h functions 7 and 8).
    Fixture f;
    f.machine.mouse().SetHorizontalRange(0, 319);
    f.machine.mouse().SetVerticalRange(20, 179);
    front.point(f, 1.0, 1.0);
    EXPECT_EQ(f.machine.mouse().x(), 319);
    EXPECT_EQ(f.machine.mouse().y(), 179);
    front.point(f, 0.0, 0.0);
    EXPECT_EQ(f.machine.mouse().y(), 20);
  }
}

TEST(InputPath, NoDeviceNoInput) {
  Fixture f;
  f.machine.game_port().SetPresent(false);
  f.machine.mouse().SetPresent(false);
  host::SticksState s;
  s.axes = {0, 0, 0, 0};
  f.input.Sticks(s);
  f.input.Pointer(1.0, 1.0, 1);
  EXPECT_DOUBLE_EQ(f.machine.game_port().stick_x(0), 0.5);
  EXPECT_EQ(f.machine.mouse().x(), 0);
}

TEST(InputPath, ThePagesStopAsksTheEarlyEnd) {
  Fixture f;
  PageInput event;
  event.kind = PageInput::Kind::kStop;
  host::web::ApplyPageInput(event, f.input, f.stop);
  EXPECT_EQ(f.stop.code(), 10);
}

}  // namespace
