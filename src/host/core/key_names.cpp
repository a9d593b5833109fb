/*
 * Keeps one constant table of keys and answers lookups from it, by name or by browser code, with a
 * linear scan that returns a copy of the entry or nothing. KeyBytes does the separate job of
 * turning a make code and the extended flag into the bytes for a press or a release. It doesn't
 * consult the table, so codes without a name work too. Nothing here changes state, so calls may
 * come in any order.
 */
#include "host/core/key_names.h"

namespace host {

namespace {

// The plain keys come first, the extended ones after them, and the two groups share make codes:
// 0x1C is Enter, but KPEnter when extended. A key is therefore identified by its code and flag
// together. Both lookups return the first match, so names must differ by more than letter case and
// page codes must be unique, or the later entry can't be found.
constexpr KeyName kKeyNames[] = {
    {"Escape", 0x01, false, "Escape"},
    {"1", 0x02, false, "Digit1"},
    {"2", 0x03, false, "Digit2"},
    {"3", 0x04, false, "Digit3"},
    {"4", 0x05, false, "Digit4"},
    {"5", 0x06, false, "Digit5"},
    {"6", 0x07, false, "Digit6"},
    {"7", 0x08, false, "Digit7"},
    {"8", 0x09, false, "Digit8"},
    {"9", 0x0A, false, "Digit9"},
    {"0", 0x0B, false, "Digit0"},
    {"Minus", 0x0C, false, "Minus"},
    {"Equals", 0x0D, false, "Equal"},
    {"Backspace", 0x0E, false, "Backspace"},
    {"Tab", 0x0F, false, "Tab"},
    {"Q", 0x10, false, "KeyQ"},
    {"W", 0x11, false, "KeyW"},
    {"E", 0x12, false, "KeyE"},
    {"R", 0x13, false, "KeyR"},
    {"T", 0x14, false, "KeyT"},
    {"Y", 0x15, false, "KeyY"},
    {"U", 0x16, false, "KeyU"},
    {"I", 0x17, false, "KeyI"},
    {"O", 0x18, false, "KeyO"},
    {"P", 0x19, false, "KeyP"},
    {"LeftBracket", 0x1A, false, "BracketLeft"},
    {"RightBracket", 0x1B, false, "BracketRight"},
    {"Enter", 0x1C, false, "Enter"},
    {"LeftCtrl", 0x1D, false, "ControlLeft"},
    {"A", 0x1E, false, "KeyA"},
    {"S", 0x1F, false, "KeyS"},
    {"D", 0x20, false, "KeyD"},
    {"F", 0x21, false, "KeyF"},
    {"G", 0x22, false, "KeyG"},
    {"H", 0x23, false, "KeyH"},
    {"J", 0x24, false, "KeyJ"},
    {"K", 0x25, false, "KeyK"},
    {"L", 0x26, false, "KeyL"},
    {"Semicolon", 0x27, false, "Semicolon"},
    {"Apostrophe", 0x28, false, "Quote"},
    {"Grave", 0x29, false, "Backquote"},
    {"LeftShift", 0x2A, false, "ShiftLeft"},
    {"Backslash", 0x2B, false, "Backslash"},
    {"Z", 0x2C, false, "KeyZ"},
    {"X", 0x2D, false, "KeyX"},
    {"C", 0x2E, false, "KeyC"},
    {"V", 0x2F, false, "KeyV"},
    {"B", 0x30, false, "KeyB"},
    {"N", 0x31, false, "KeyN"},
    {"M", 0x32, false, "KeyM"},
    {"Comma", 0x33, false, "Comma"},
    {"Period", 0x34, false, "Period"},
    {"Slash", 0x35, false, "Slash"},
    {"RightShift", 0x36, false, "ShiftRight"},
    {"KPMultiply", 0x37, false, "NumpadMultiply"},
    {"LeftAlt", 0x38, false, "AltLeft"},
    {"Space", 0x39, false, "Space"},
    {"CapsLock", 0x3A, false, "CapsLock"},
    {"F1", 0x3B, false, "F1"},
    {"F2", 0x3C, false, "F2"},
    {"F3", 0x3D, false, "F3"},
    {"F4", 0x3E, false, "F4"},
    {"F5", 0x3F, false, "F5"},
    {"F6", 0x40, false, "F6"},
    {"F7", 0x41, false, "F7"},
    {"F8", 0x42, false, "F8"},
    {"F9", 0x43, false, "F9"},
    {"F10", 0x44, false, "F10"},
    {"NumLock", 0x45, false, "NumLock"},
    {"ScrollLock", 0x46, false, "ScrollLock"},
    {"KP7", 0x47, false, "Numpad7"},
    {"KP8", 0x48, false, "Numpad8"},
    {"KP9", 0x49, false, "Numpad9"},
    {"KPMinus", 0x4A, false, "NumpadSubtract"},
    {"KP4", 0x4B, false, "Numpad4"},
    {"KP5", 0x4C, false, "Numpad5"},
    {"KP6", 0x4D, false, "Numpad6"},
    {"KPPlus", 0x4E, false, "NumpadAdd"},
    {"KP1", 0x4F, false, "Numpad1"},
    {"KP2", 0x50, false, "Numpad2"},
    {"KP3", 0x51, false, "Numpad3"},
    {"KP0", 0x52, false, "Numpad0"},
    {"KPPeriod", 0x53, false, "NumpadDecimal"},
    {"F11", 0x57, false, "F11"},
    {"F12", 0x58, false, "F12"},
    {"KPEnter", 0x1C, true, "NumpadEnter"},
    {"RightCtrl", 0x1D, true, "ControlRight"},
    {"KPDivide", 0x35, true, "NumpadDivide"},
    {"RightAlt", 0x38, true, "AltRight"},
    {"Home", 0x47, true, "Home"},
    {"Up", 0x48, true, "ArrowUp"},
    {"PageUp", 0x49, true, "PageUp"},
    {"Left", 0x4B, true, "ArrowLeft"},
    {"Right", 0x4D, true, "ArrowRight"},
    {"End", 0x4F, true, "End"},
    {"Down", 0x50, true, "ArrowDown"},
    {"PageDown", 0x51, true, "PageDown"},
    {"Insert", 0x52, true, "Insert"},
    {"Delete", 0x53, true, "Delete"},
};

// Changes A to Z alone and ignores the locale, so bytes outside ASCII pass through as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below, and stop "F1" from matching "F10".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const KeyName> KeyNames() { return kKeyNames; }

std::optional<KeyName> FindPageKey(std::string_view code) {
  for (const KeyName& key : kKeyNames) {
    // "ArrowUp" gives Up and "Numpad8" gives KP8: both have make code 0x48, and the extended flag
    // tells them apart.
    if (key.page_code == code) return key;
  }
  return std::nullopt;
}

std::optional<KeyName> FindKey(std::string_view name) {
  for (const KeyName& key : kKeyNames) {
    // "kpenter" finds KPEnter, while an empty name finds nothing because no entry has one.
    if (SameIgnoringCase(key.name, name)) return key;
  }
  return std::nullopt;
}

std::vector<uint8_t> KeyBytes(uint8_t make, bool extended, bool press) {
  // Releasing LeftCtrl gives 0x1D | 0x80 = 0x9D. The make code must be below 0x80, or press and
  // release would give the same byte.
  const uint8_t code = press ? make : static_cast<uint8_t>(make | kBreakBit);
  // The prefix goes before the release code as well: releasing Up gives E0h C8h.
  if (extended) return {kExtendedPrefix, code};
  return {code};
}

}  // namespace host
