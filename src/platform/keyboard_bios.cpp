/*
 * Turns the controller's bytes into key words in the machine's memory and hands them out again.
 * Handler takes one byte per interrupt, updates the flag byte and sends a key press through
 * KeyWord to Store, which moves the tail; CheckKey and ReadKey work from the head. The buffer, its
 * two pointers and the flags live in the emulated memory, so code that touches those addresses
 * shares this state, while the E0h prefix is remembered in the object. Start has to run before the
 * first key, because it gives both pointers their valid offset.
 */
#include "platform/keyboard_bios.h"

#include <array>

#include "platform/keyboard_controller.h"
#include "platform/machine.h"
#include "platform/pic.h"

namespace platform {

namespace {

// Head and tail hold offsets, so a slot's address is this base plus the offset: 400h + 1Eh = 41Eh
// for the first one.
constexpr uint32_t kDataSegmentLinear = 0x400;
constexpr uint8_t kPrefixExtended = 0xE0;
constexpr uint8_t kReleaseBit = 0x80;

// The characters of the main block for scan codes 00h to 39h: plain and
// with Shift; 0 where the key gives no character.
struct KeyCharacters {
  char plain, shifted;
};
constexpr std::array<KeyCharacters, 0x3A> kCharacters = {{
    {0, 0},     {27, 27},    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'},  {'5', '%'},
    {'6', '^'}, {'7', '&'},  {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'},  {'=', '+'},
    {8, 8},     {9, 0},      {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'},  {'t', 'T'},
    {'y', 'Y'}, {'u', 'U'},  {'i', 'I'}, {'o', 'O'}, {'p', 'P'}, {'[', '{'},  {']', '}'},
    {13, 13},   {0, 0},      {'a', 'A'}, {'s', 'S'}, {'d', 'D'}, {'f', 'F'},  {'g', 'G'},
    {'h', 'H'}, {'j', 'J'},  {'k', 'K'}, {'l', 'L'}, {';', ':'}, {'\'', '"'}, {'`', '~'},
    {0, 0},     {'\\', '|'}, {'z', 'Z'}, {'x', 'X'}, {'c', 'C'}, {'v', 'V'},  {'b', 'B'},
    {'n', 'N'}, {'m', 'M'},  {',', '<'}, {'.', '>'}, {'/', '?'}, {0, 0},      {'*', '*'},
    {0, 0},     {' ', ' '},
}};

// Keys that change the flag byte: held modifiers and locking toggles.
struct FlagKey {
  uint8_t scan;
  uint8_t bit;
  bool toggle;
};
constexpr std::array<FlagKey, 8> kFlagKeys = {{
    {0x36, KeyboardBios::kRightShift, false},
    {0x2A, KeyboardBios::kLeftShift, false},
    {0x1D, KeyboardBios::kCtrl, false},
    {0x38, KeyboardBios::kAlt, false},
    {0x46, KeyboardBios::kScrollLock, true},
    {0x45, KeyboardBios::kNumLock, true},
    {0x3A, KeyboardBios::kCapsLock, true},
    {0x52, KeyboardBios::kInsert, true},
}};

// Lower case is enough, because callers pass the plain character of a key.
bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

void KeyboardBios::Start() {
  auto& memory = machine_.memory();
  memory.Write8(kFlagsLinear, 0);
  memory.Write16(kHeadLinear, kBufferStart);
  memory.Write16(kTailLinear, kBufferStart);
  memory.Write16(0x480, kBufferStart);  // the buffer's start and end offsets
  memory.Write16(0x482, kBufferEnd);
}

uint8_t KeyboardBios::flags() const { return machine_.memory().Read8(kFlagsLinear); }

// Scan code in the high byte, character in the low one: 1Eh with Shift gives 1E41h, and 3Bh, past
// the table, gives 3B00h. The order of the tests matters: Ctrl comes after Alt, so a letter with
// both still gives its control character.
uint16_t KeyboardBios::KeyWord(uint8_t scan, uint8_t flags) const {
  if (scan >= kCharacters.size()) return static_cast<uint16_t>(scan << 8);  // F keys, keypad
  const KeyCharacters& k = kCharacters[scan];
  char c = (flags & (kLeftShift | kRightShift)) ? k.shifted : k.plain;
  // Swaps the case instead of forcing capitals, so Shift with Caps Lock gives the small letter
  // again.
  if ((flags & kCapsLock) && IsLetter(k.plain)) c = (c == k.plain) ? k.shifted : k.plain;
  if (flags & kAlt) c = 0;
  // Scan code 2Eh ('c') gives 'c' - 'a' + 1 = 3, so the word is 2E03h.
  if ((flags & kCtrl) && IsLetter(k.plain)) c = static_cast<char>(k.plain - 'a' + 1);
  return static_cast<uint16_t>((scan << 8) | static_cast<uint8_t>(c));
}

void KeyboardBios::Store(uint16_t key) {
  auto& memory = machine_.memory();
  const uint16_t tail = memory.Read16(kTailLinear);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= kBufferEnd) next = kBufferStart;
  // One slot stays free, since equal pointers mean empty: the 16 slots hold 15 keys.
  if (next == memory.Read16(kHeadLinear)) return;  // full: the key is lost
  memory.Write16(kDataSegmentLinear + tail, key);
  memory.Write16(kTailLinear, next);
}

void KeyboardBios::Handler() {
  const uint8_t byte = machine_.In8(KeyboardController::kDataPort);
  auto& memory = machine_.memory();
  const bool extended = extended_;
  // The prefix counts for the next byte only, so its old value is saved above before this
  // overwrites it.
  extended_ = byte == kPrefixExtended;
  const uint8_t scan = byte & 0x7F;
  // The keyboard's own E0h 2Ah / E0h 36h around the grey keys is no Shift.
  const bool fake_shift = extended && (scan == 0x2A || scan == 0x36);
  if (byte != kPrefixExtended && byte != 0xFF && !fake_shift) {
    const bool release = byte & kReleaseBit;
    uint8_t flags = memory.Read8(kFlagsLinear);
    bool flag_key = false;
    for (const FlagKey& key : kFlagKeys) {
      if (key.scan != scan) continue;
      flag_key = !(key.toggle && scan == 0x52);  // Insert also gives a key word
      if (key.toggle) {
        if (!release) flags ^= key.bit;
      } else if (release) {
        flags &= static_cast<uint8_t>(~key.bit);
      } else {
        flags |= key.bit;
      }
    }
    memory.Write8(kFlagsLinear, flags);
    if (!release && !flag_key) Store(KeyWord(scan, flags));
  }
  // Sent for ignored bytes too; without it the interrupt controller would hold back the keys that
  // follow.
  machine_.Out8(Pic::kCommandPort, 0x20);
}

std::optional<uint16_t> KeyboardBios::CheckKey() const {
  const auto& memory = machine_.memory();
  const uint16_t head = memory.Read16(kHeadLinear);
  if (head == memory.Read16(kTailLinear)) return std::nullopt;
  return memory.Read16(kDataSegmentLinear + head);
}

// CheckKey copies the word before the head moves on, which frees the slot for Store.
uint16_t KeyboardBios::ReadKey() {
  const auto key = CheckKey();
  if (!key) return 0;
  auto& memory = machine_.memory();
  uint16_t head = static_cast<uint16_t>(memory.Read16(kHeadLinear) + 2);
  if (head >= kBufferEnd) head = kBufferStart;
  memory.Write16(kHeadLinear, head);
  return *key;
}

}  // namespace platform
