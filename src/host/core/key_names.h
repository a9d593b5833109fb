// The names of the keyboard's keys with their set-1 make codes: one table,
// from which the scripted input reads key names, and the window and
// the page map their keys. A break code is the make code with bit 7 set; an extended key
// sends E0h before each of its codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace host {

struct KeyName {
  std::string_view name;
  uint8_t make;   // 01h to 7Fh
  bool extended;  // sent with the E0h prefix
  // The key's name in a web page's keyboard events (KeyboardEvent.code),
  // which name the key's place, whatever the keyboard's layout.
  std::string_view page_code;
};

inline constexpr uint8_t kExtendedPrefix = 0xE0;
inline constexpr uint8_t kBreakBit = 0x80;

// Every named key, in the order of the keyboard's rows.
std::span<const KeyName> KeyNames();
// The key of a name, matched without regard to letter case.
std::optional<KeyName> FindKey(std::string_view name);
// The key a web page names by its KeyboardEvent.code (exact case).
std::optional<KeyName> FindPageKey(std::string_view code);
// The bytes a keyboard sends when the key goes down (`press`) or up.
std::vector<uint8_t> KeyBytes(uint8_t make, bool extended, bool press);
inline std::vector<uint8_t> KeyBytes(const KeyName& key, bool press) {
  return KeyBytes(key.make, key.extended, press);
}

}  // namespace host
