// The keyboard module: the key table's encoding, the bytes it ignores, the
// acknowledge and end of interrupt, the emergency exit, and the reset of the
// BIOS's key state.
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_fixture.h"

namespace {

using input_test::InputFixture;
using input_test::PortRecorder;
using input_test::PortWrite;

// Feeds scan codes to the emulated keyboard controller and checks what the module's interrupt
// handler makes of them. The fixture installs the handler, and its send helper advances the
// machine far enough for every byte to arrive, reporting an exit code if a byte ends the program.
// Key state stays in the table between sends, which lets a test hold one key while it sends
// another. The reset test starts without the handler, so its keys reach the BIOS.
constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

struct KeyboardFixture : InputFixture {
  KeyboardFixture() { input.keyboard.InstallKeyboard(); }
  // Sends the bytes and lets the controller deliver them all; the exit code
  // when a byte ends the program, else -1.
  int Send(std::vector<uint8_t> bytes) {
    // Both calls sit inside the lambda, since the exit may come while bytes are being delivered.
    // The wait allows 2 ms a byte plus 2 ms spare: 6 ms for two bytes.
    return ExitCodeOf([&] {
      machine->keyboard().KeyEvent(bytes);
      machine->AdvanceTo(machine->now() + (bytes.size() + 1) * 2 * kMs);
    });
  }
  uint8_t Key(uint8_t scan) const { return input.keyboard.KeyTable[scan]; }
};

// A held key repeats its make code, and each one adds to the count. Going on at 128 instead of 0
// matters because 0 means released.
TEST(Keyboard, TableCountsMakeCodesWhileHeldAndClearsOnRelease) {
  KeyboardFixture f;
  f.Send({0x1E});
  EXPECT_EQ(f.Key(0x1E), 1);
  f.Send({0x1E});
  EXPECT_EQ(f.Key(0x1E), 2);
  // 253 more make codes on top of the 2 already sent bring the count to 255.
  for (int i = 2; i < 255; ++i) f.Send({0x1E});
  EXPECT_EQ(f.Key(0x1E), 255);
  f.Send({0x1E});
  EXPECT_EQ(f.Key(0x1E), 128) << "after 255 the count goes on at 128";
  // 44 further make codes: 128 + 44 = 172.
  for (int i = 256; i < 300; ++i) f.Send({0x1E});
  EXPECT_EQ(f.Key(0x1E), 172) << "after the 300th make code";
  f.Send({0x9E});
  EXPECT_EQ(f.Key(0x1E), 0);
  // Release codes clear the entry of their make code and must not leave a mark in the upper half,
  // such as at 0x9E.
  for (size_t i = 128; i < 256; ++i) ASSERT_EQ(f.Key(static_cast<uint8_t>(i)), 0) << i;
}

TEST(Keyboard, PrefixAndErrorBytesChangeNothingButAreAcknowledgedAndEnded) {
  for (uint8_t byte : {uint8_t{0xE0}, uint8_t{0xFF}}) {
    SCOPED_TRACE(byte);
    KeyboardFixture f;
    // Sets a known port value before the recorder is in place. The acknowledge then shows as that
    // value with bit 7 set, 0x81, followed by the value itself, 0x01.
    f.machine->Out8(0x61, 0x01);
    PortRecorder port_b(*f.machine, f.machine->keyboard(), {0x61});
    PortRecorder pic(*f.machine, f.machine->pic(), {0x20});
    const auto before = f.input.keyboard.KeyTable;
    f.Send({byte});
    EXPECT_EQ(f.input.keyboard.KeyTable, before);
    EXPECT_EQ(port_b.writes, (std::vector<PortWrite>{{0x61, 0x81}, {0x61, 0x01}}));
    EXPECT_EQ(pic.writes, (std::vector<PortWrite>{{0x20, 0x20}}));
  }
}

// The prefix 0xE0 is ignored, so the byte after it acts like the plain key: 0x48 counts and 0xC8
// (0x48 | 0x80) clears.
TEST(Keyboard, ExtendedKeysShareTheEntryOfTheirBaseCode) {
  KeyboardFixture f;
  f.Send({0xE0, 0x48});  // grey Up
  EXPECT_EQ(f.Key(0x48), 1);
  f.Send({0xE0, 0xC8});
  EXPECT_EQ(f.Key(0x48), 0);
}

TEST(Keyboard, AltAndQInEitherOrderEndTheProgramAtTheSecondMakeCode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> first, second;
  };
  const Case cases[] = {
      {"Alt then Q", {0x38}, {0x10}},
      {"Q then Alt", {0x10}, {0x38}},
      {"right Alt then Q", {0xE0, 0x38}, {0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends the program, so the next one needs a new system.
    KeyboardFixture f;
    EXPECT_EQ(f.Send(c.first), -1);
    EXPECT_EQ(f.Send(c.second), 255);
  }
}

// 0xB8 releases Alt, so its entry is 0 again when Q arrives.
TEST(Keyboard, AltReleasedBeforeQIsNoEmergency) {
  KeyboardFixture f;
  EXPECT_EQ(f.Send({0x38, 0xB8, 0x10}), -1);
}

TEST(Keyboard, EmergencyExitWritesItsLineInBrightWhiteInTextMode) {
  KeyboardFixture f;
  // Starts in graphics mode, so the text mode found afterwards must come from the exit.
  f.machine->video_bios().SetMode(platform::VideoBios::kGraphicsMode);
  ASSERT_EQ(f.Send({0x38, 0x10}), 255);
  const auto& bios = f.machine->video_bios();
  EXPECT_EQ(bios.GetMode(), platform::VideoBios::kTextMode);
  const std::string message = "Emergency exit by users request.";
  for (size_t i = 0; i < message.size(); ++i) {
    EXPECT_EQ(bios.TextCharacter(0, static_cast<int>(i)), message[i]) << i;
    EXPECT_EQ(bios.TextAttribute(0, static_cast<int>(i)), 0x0F) << i;
  }
  // The cell after the message keeps the normal attribute, so the bright white covers the message
  // alone.
  EXPECT_EQ(bios.TextAttribute(0, static_cast<int>(message.size())), 0x07);
  EXPECT_EQ(bios.cursor_row(), 1) << "the line end follows";
  EXPECT_EQ(bios.cursor_column(), 0);
}

TEST(Keyboard, ResetClearsKeysBufferAndHeldModifiersButKeepsTheLocks) {
  InputFixture f;
  auto& memory = f.machine->memory();
  // Shift, Ctrl and Alt believed held, Caps and Num Lock on, keys waiting.
  f.machine->keyboard().KeyEvent(std::vector<uint8_t>{0x1E, 0x30});
  f.machine->AdvanceTo(5 * kMs);
  // The low four bits of this BIOS byte are the held Shift, Ctrl and Alt keys; 0x40 is Caps Lock
  // and 0x20 Num Lock. Clearing the low four turns 0x6F into 0x60.
  memory.Write8(0x417, 0x6F);
  f.input.keyboard.KeyTable[0x20] = 3;
  f.input.keyboard.ResetKeyboard();
  EXPECT_EQ(f.input.keyboard.KeyTable[0x20], 0);
  EXPECT_FALSE(f.machine->keyboard_bios().CheckKey());
  EXPECT_EQ(memory.Read8(0x417), 0x60);
}

TEST(Keyboard, RestoreGivesTheBiosItsKeysBackAndKeepsTheTable) {
  KeyboardFixture f;
  f.Send({0x1E});
  f.input.keyboard.RestoreKeyboard();
  f.Send({0x30, 0xB0});
  EXPECT_EQ(f.Key(0x1E), 1) << "the table is not reset";
  EXPECT_EQ(f.Key(0x30), 0);
  ASSERT_TRUE(f.machine->keyboard_bios().CheckKey());
  // The BIOS returns the scan code in the high byte, 0x30, and the character in the low byte,
  // 0x62, which is 'b'.
  EXPECT_EQ(f.machine->keyboard_bios().ReadKey(), 0x3062);
}

}  // namespace
