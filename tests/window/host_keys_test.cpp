// The window's own keys against the program's: which key changes the
// program gets for a sequence of window key events.
#include "host/sdl/host_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::HostAction;
using host::KeyChange;

// One window key event. The defaults let a plain press or release be written as {code, pressed}.
// Whether Alt is down is not stored here, because the test loop works it out from the events so
// far.
struct Event {
  SDL_Scancode code;
  bool pressed;
  bool repeat = false;
  bool focused = true;
};

constexpr SDL_Scancode kAlt = SDL_SCANCODE_LALT;
constexpr SDL_Scancode kEnter = SDL_SCANCODE_RETURN;

// Both expected lists are compared whole and in order, so an empty one demands that nothing came
// out, and an extra key change fails the case just as a missing one does.
struct Case {
  std::string what;
  std::vector<Event> events;
  std::vector<KeyChange> program_gets;
  std::vector<HostAction> actions;
};

TEST(HostKeys, TheProgramGetsEveryKeyButTheWindowsOwn) {
  const Case cases[] = {
      {"Alt+Enter switches fullscreen; neither key reaches the program",
       {{kAlt, true}, {kEnter, true}, {kEnter, false}, {kAlt, false}},
       {},
       {HostAction::kToggleFullscreen}},
      {"Alt+Enter held: the repeats switch nothing",
       {{kAlt, true},
        {kAlt, true, true},
        {kEnter, true},
        {kEnter, true, true},
        {kEnter, false},
        {kAlt, true, true},
        {kAlt, false}},
       {},
       {HostAction::kToggleFullscreen}},
      {"Alt alone reaches the program at its release, pressed and released",
       {{kAlt, true}, {kAlt, true, true}, {kAlt, false}},
       {{kAlt, true}, {kAlt, false}},
       {}},
      {"right Alt alone too",
       {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_RALT, false}},
       {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_RALT, false}},
       {}},
      {"Alt+Q: Alt goes first, then Q",
       {{kAlt, true}, {SDL_SCANCODE_Q, true}, {SDL_SCANCODE_Q, false}, {kAlt, false}},
       {{kAlt, true}, {SDL_SCANCODE_Q, true}, {SDL_SCANCODE_Q, false}, {kAlt, false}},
       {}},
      {"F11 and F12 are the window's; Enter alone is the program's",
       {{SDL_SCANCODE_F11, true},
        {SDL_SCANCODE_F11, false},
        {SDL_SCANCODE_F12, true},
        {SDL_SCANCODE_F12, true, true},
        {SDL_SCANCODE_F12, false},
        {kEnter, true},
        {kEnter, false}},
       {{kEnter, true}, {kEnter, false}},
       {HostAction::kToggleFullscreen, HostAction::kScreenshot}},
      {"Alt+F12: a screenshot, and the Alt is dropped",
       {{kAlt, true}, {SDL_SCANCODE_F12, true}, {SDL_SCANCODE_F12, false}, {kAlt, false}},
       {},
       {HostAction::kScreenshot}},
      {"an Alt released after the window lost the keyboard (Alt+Tab) is dropped",
       {{kAlt, true}, {kAlt, false, false, false}},
       {},
       {}},
      {"Ctrl goes through at once",
       {{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_LCTRL, false}},
       {{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_LCTRL, false}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // HostKeys remembers a held-back Alt between calls, so each case starts with a new one and
    // cannot inherit an Alt from the case before.
    host::HostKeys keys;
    std::vector<KeyChange> got;
    std::vector<HostAction> actions;
    bool alt = false;
    for (const Event& e : c.events) {
      // Updated before the call, so Key sees the state after the event: true at Alt's own press,
      // false at its release.
      if (e.code == kAlt || e.code == SDL_SCANCODE_RALT) alt = e.pressed;
      const auto result = keys.Key(e.code, e.pressed, e.repeat, alt, e.focused);
      // One event can yield no change or several. In the Alt+Q case the press of Alt yields none,
      // and the press of Q then yields Alt and Q together.
      got.insert(got.end(), result.keys.begin(), result.keys.end());
      if (result.action != HostAction::kNone) actions.push_back(result.action);
    }
    EXPECT_EQ(got, c.program_gets);
    EXPECT_EQ(actions, c.actions);
  }
}

// Alt+Tab: the window manager takes the keyboard and the pointer, and the
// window sees its focus or its pointer go before the Alt's release.
TEST(HostKeys, AnAltHeldBackIsDroppedWhenTheWindowSystemTakesTheInput) {
  host::HostKeys keys;
  EXPECT_TRUE(keys.Key(kAlt, true, false, true, true).keys.empty());
  // The release below is passed as focused, so it is this call, not the focus flag, that must make
  // the Alt disappear.
  keys.TakenAway();
  // Its release, when it comes later, is of a key the program never had down.
  EXPECT_TRUE(keys.Key(kAlt, false, false, false, true).keys.empty());
  // Exactly one change is expected: an Alt still held back would come out ahead of the Q.
  EXPECT_EQ(keys.Key(SDL_SCANCODE_Q, true, false, false, true).keys,
            (std::vector<KeyChange>{{SDL_SCANCODE_Q, true}}));
}

}  // namespace
