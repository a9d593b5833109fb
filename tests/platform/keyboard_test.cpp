// The keyboard controller's bytes and interrupts, port B, and the BIOS's
// keyboard handler with its buffer and flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::KeyboardBios;
using platform::KeyboardController;
using platform_test::TestMachine;

constexpr platform::VirtualTime kMs = platform::kNanosecondsPerMillisecond;

void Send(platform::Machine& machine, std::vector<uint8_t> bytes) {
  machine.keyboard().KeyEvent(bytes);
}

// A line-1 handler that reads the byte, acknowledges it on port B as an XT
// handler does, and ends the interrupt; it logs each byte with its time.
struct ByteLog {
  explicit ByteLog(platform::Machine& machine) : machine(machine) {
    machine.vectors().Set(platform::Pic::kVectorBase + 1, [this] {
      bytes.push_back(this->machine.In8(KeyboardController::kDataPort));
      times.push_back(this->machine.now());
      // The old value of port B is read first so that only bit 7 changes: with 0x03 on the port
      // the two writes are 0x83 and 0x03, and the low bits survive.
      const uint8_t b = this->machine.In8(KeyboardController::kPortB);
      this->machine.Out8(KeyboardController::kPortB, b | 0x80);
      this->machine.Out8(KeyboardController::kPortB, b & 0x7F);
      this->machine.Out8(platform::Pic::kCommandPort, 0x20);
    });
  }
  platform::Machine& machine;
  std::vector<uint8_t> bytes;
  std::vector<platform::VirtualTime> times;
};

TEST(KeyboardController, EachByteOfAnEventComesWithItsOwnInterrupt) {
  TestMachine m;
  ByteLog log(*m);
  m->AdvanceTo(5 * kMs);
  Send(*m, {0xE0, 0x48});  // grey Up pressed
  EXPECT_EQ(log.bytes, (std::vector<uint8_t>{0xE0})) << "the first byte at once";
  m->AdvanceTo(10 * kMs);
  EXPECT_EQ(log.bytes, (std::vector<uint8_t>{0xE0, 0x48}));
  // The first byte is delivered inside the send itself and the second only as the clock advances,
  // so the two logged times differ by exactly one byte interval.
  EXPECT_EQ(log.times[1] - log.times[0], KeyboardController::kByteInterval);
  EXPECT_EQ(m->pic().in_service(), 0);
  EXPECT_FALSE(m->keyboard().output_full());
}

TEST(KeyboardController, BytesWaitWhileTheLineIsMasked) {
  TestMachine m;
  ByteLog log(*m);
  m->Out8(platform::Pic::kDataPort, 0x02);
  Send(*m, {0x1E});
  Send(*m, {0x9E});
  m->AdvanceTo(20 * kMs);
  EXPECT_TRUE(log.bytes.empty());
  EXPECT_EQ(m->keyboard().queued(), 1u) << "one byte in the controller, one in the keyboard";
  // Unmasking lets the request held for the first byte through. The second byte still has to move
  // from the keyboard to the controller, hence the further advance of the clock.
  m->Out8(platform::Pic::kDataPort, 0x00);
  m->AdvanceTo(30 * kMs);
  EXPECT_EQ(log.bytes, (std::vector<uint8_t>{0x1E, 0x9E}));
}

TEST(KeyboardController, PortBKeepsTheSpeakerGateAsWritten) {
  TestMachine m;
  m->Out8(KeyboardController::kPortB, 0x03);
  EXPECT_EQ(m->keyboard().speaker_gate(), 0x03);
  EXPECT_EQ(m->In8(KeyboardController::kPortB), 0x03);
  m->Out8(KeyboardController::kPortB, 0x83);  // the acknowledge leaves the gate alone
  m->Out8(KeyboardController::kPortB, 0x03);
  EXPECT_EQ(m->keyboard().speaker_gate(), 0x03);
  m->Out8(KeyboardController::kPortB, 0x00);
  EXPECT_EQ(m->keyboard().speaker_gate(), 0x00);
}

TEST(KeyboardController, AFloodOfBytesIsCutAtTheKeyboardsBuffer) {
  TestMachine m;
  m->Out8(platform::Pic::kDataPort, 0x02);
  std::vector<uint8_t> many(200, 0x1E);
  Send(*m, many);
  // As in the masked-line test, one byte sits in the controller and is not counted as queued,
  // which leaves the queue one below its limit.
  EXPECT_EQ(m->keyboard().queued(), KeyboardController::kQueueLimit - 1);
}

TEST(BiosKeyboard, KeysReachTheBufferAndInt16hReadsThemInOrder) {
  TestMachine m;
  auto& bios = m->keyboard_bios();
  EXPECT_FALSE(bios.CheckKey());
  Send(*m, {0x1E, 0x9E});  // a
  Send(*m, {0x1C, 0x9C});  // Enter
  // The four bytes arrive one interval apart, so the clock must run before the last key is in the
  // buffer.
  m->AdvanceTo(10 * kMs);
  ASSERT_TRUE(bios.CheckKey());
  // A key word has the scan code in the high byte and the character in the low one: 0x1E with 'a'
  // (0x61) gives 0x1E61. The release code 0x9E adds no word.
  EXPECT_EQ(*bios.CheckKey(), 0x1E61) << "01h does not take the key";
  EXPECT_EQ(bios.ReadKey(), 0x1E61);
  EXPECT_EQ(bios.ReadKey(), 0x1C0D);
  EXPECT_FALSE(bios.CheckKey());
  EXPECT_EQ(bios.ReadKey(), 0) << "an empty buffer does not block";
}

TEST(BiosKeyboard, FlagByteFollowsModifiersAndToggles) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint8_t flags;
  };
  // A release code is the press code plus 0x80, so 0x2A sets the left Shift flag and 0xAA clears
  // it. The lock keys and Insert flip their flag on the press and ignore the release, so a second
  // Caps Lock stroke gives 0 again.
  const Case cases[] = {
      {{0x2A}, KeyboardBios::kLeftShift},
      {{0x2A, 0xAA}, 0},
      {{0x36}, KeyboardBios::kRightShift},
      {{0x1D}, KeyboardBios::kCtrl},
      {{0xE0, 0x1D}, KeyboardBios::kCtrl},  // right Ctrl
      {{0x38}, KeyboardBios::kAlt},
      {{0xE0, 0x38, 0xE0, 0xB8}, 0},
      {{0x3A, 0xBA}, KeyboardBios::kCapsLock},
      {{0x3A, 0xBA, 0x3A, 0xBA}, 0},
      {{0x45, 0xC5}, KeyboardBios::kNumLock},
      {{0x46, 0xC6}, KeyboardBios::kScrollLock},
      {{0xE0, 0x52, 0xE0, 0xD2}, KeyboardBios::kInsert},
      {{0xE0, 0x2A, 0xE0, 0x48}, 0},  // the keyboard's own shift before a grey key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    // Flags and toggles persist from key to key, so each case needs a fresh machine.
    TestMachine m;
    Send(*m, c.bytes);
    m->AdvanceTo(20 * kMs);
    EXPECT_EQ(m->keyboard_bios().flags(), c.flags);
  }
}

TEST(BiosKeyboard, ShiftCapsAndCtrlChangeTheCharacter) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint16_t key;
  };
  // The high byte stays the scan code whatever the modifier; only the low byte changes: 0x41 with
  // Shift, 0x01 with Ctrl, and 0 where the key gives no character.
  const Case cases[] = {
      {{0x2A, 0x1E}, 0x1E41},        // Shift+A
      {{0x3A, 0xBA, 0x1E}, 0x1E41},  // Caps Lock, a
      {{0x3A, 0xBA, 0x02}, 0x0231},  // Caps Lock leaves digits alone
      {{0x1D, 0x1E}, 0x1E01},        // Ctrl+A
      {{0x38, 0x1E}, 0x1E00},        // Alt+A
      {{0x3B}, 0x3B00},              // F1
      {{0xE0, 0x48}, 0x4800},        // grey Up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TestMachine m;
    Send(*m, c.bytes);
    m->AdvanceTo(20 * kMs);
    EXPECT_EQ(m->keyboard_bios().ReadKey(), c.key);
    EXPECT_FALSE(m->keyboard_bios().CheckKey()) << "modifiers give no key word";
  }
}

TEST(BiosKeyboard, AFullBufferLosesTheNewKeys) {
  TestMachine m;
  for (int i = 0; i < 20; ++i) {
    Send(*m, {0x1E});
    // The pause lets each byte reach the BIOS before the next is sent, so it is the BIOS buffer
    // that overflows and not the keyboard's queue. Of 20 presses 15 are kept and 5 lost.
    m->AdvanceTo(m->now() + 2 * kMs);
  }
  int keys = 0;
  while (m->keyboard_bios().CheckKey()) {
    m->keyboard_bios().ReadKey();
    ++keys;
  }
  EXPECT_EQ(keys, 15) << "16 words, one always free";
}

}  // namespace
