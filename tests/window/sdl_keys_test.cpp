// The window's keys as the program receives them: set-1 make codes, with
// the extended flag for the keys that send E0h first.
#include "host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlKeys, HostKeysGiveTheirSet1Codes) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t make;
    bool extended;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01, false},   {SDL_SCANCODE_RETURN, 0x1C, false},
      {SDL_SCANCODE_SPACE, 0x39, false},    {SDL_SCANCODE_A, 0x1E, false},
      {SDL_SCANCODE_Q, 0x10, false},        {SDL_SCANCODE_LALT, 0x38, false},
      {SDL_SCANCODE_RALT, 0x38, true},      {SDL_SCANCODE_LCTRL, 0x1D, false},
      {SDL_SCANCODE_RCTRL, 0x1D, true},     {SDL_SCANCODE_KP_ENTER, 0x1C, true},
      {SDL_SCANCODE_KP_8, 0x48, false},     {SDL_SCANCODE_UP, 0x48, true},
      {SDL_SCANCODE_LEFT, 0x4B, true},      {SDL_SCANCODE_DELETE, 0x53, true},
      {SDL_SCANCODE_KP_DIVIDE, 0x35, true}, {SDL_SCANCODE_F11, 0x57, false},
      {SDL_SCANCODE_F12, 0x58, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.scancode));
    const auto code = host::Set1CodeOf(c.scancode);
    ASSERT_TRUE(code);
    EXPECT_EQ(code->make, c.make);
    EXPECT_EQ(code->extended, c.extended);
  }
}

TEST(SdlKeys, EveryLetterDigitAndFunctionKeyHasACode) {
  for (int s = SDL_SCANCODE_A; s <= SDL_SCANCODE_0; ++s)
    EXPECT_TRUE(host::Set1CodeOf(static_cast<SDL_Scancode>(s))) << s;
  for (int s = SDL_SCANCODE_F1; s <= SDL_SCANCODE_F12; ++s)
    EXPECT_TRUE(host::Set1CodeOf(static_cast<SDL_Scancode>(s))) << s;
  // Keys the PC keyboard of the time did not have.
  EXPECT_FALSE(host::Set1CodeOf(SDL_SCANCODE_F13));
  EXPECT_FALSE(host::Set1CodeOf(SDL_SCANCODE_LGUI));
}

}  // namespace
