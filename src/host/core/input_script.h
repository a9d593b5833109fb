// Scripted input: key, joystick and mouse events at virtual times, read from
// INTRO_INPUT and put on the machine's event queue, in every host.
//
// INTRO_INPUT holds events separated by ';', or "@path" names a file with
// one event per line (blank lines and lines starting with '#' ignored). An
// event is MS:ACTION:ARG, MS the virtual time in milliseconds from the start
// of the run:
//   MS:down:KEY  MS:up:KEY  MS:tap:KEY (down, then up 50 ms later)
//     KEY a name of the key-name table (any letter case) or a make code
//     written 0x1C (at most 0x7F)
//   MS:joy:x=0.5,y=0.5,buttons=0000   the first stick, positions 0.0 to 1.0,
//     buttons 1 to 4 from the left as 0/1
//   MS:mouse:x=160,y=100,buttons=00   driver coordinates, left and right
// Fields left out of a joy or mouse event keep their values.
//
// The file must be a regular file of at most 16 MiB (a FIFO or a device is
// refused without waiting on it), and a list or a file holds at most
// 100000 events. A refusal quotes at most 100 bytes of the input in each
// of its (at most two) quotes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {
class Machine;
}

namespace host {

inline constexpr uint64_t kTapMilliseconds = 50;

struct KeyInput {
  uint8_t make = 0;
  bool extended = false;
  bool press = true;
};
struct JoystickInput {
  std::optional<double> x, y;
  std::optional<uint8_t> buttons;  // bit 0 button 1 ... bit 3 button 4
};
struct MouseInput {
  std::optional<uint16_t> x, y;
  std::optional<uint8_t> buttons;  // bit 0 left, bit 1 right
};
struct InputEvent {
  uint64_t ms = 0;
  std::variant<KeyInput, JoystickInput, MouseInput> input;
};

// One event; a tap gives two. On a malformed event returns false with the
// reason in `reason`.
bool ParseInputEvent(std::string_view text, std::vector<InputEvent>* events, std::string* reason);

// A list separated by ';' (empty items are skipped but counted). On a
// malformed event returns nothing, and `error` names the event and its
// position, as `INTRO_INPUT: event 2 "...": reason`.
std::optional<std::vector<InputEvent>> ParseInputList(std::string_view text, std::string* error);
// The text of an input file: one event per line; `error` names the file and
// the line.
std::optional<std::vector<InputEvent>> ParseInputFile(std::string_view text,
                                                      std::string_view file_name,
                                                      std::string* error);
// The value of INTRO_INPUT: a list, or "@path" for a file.
std::optional<std::vector<InputEvent>> ParseInputSetting(std::string_view value,
                                                         std::string* error);

struct InputDevices {
  bool joystick = false;  // INTRO_JOYSTICK=present
  bool mouse = false;     // INTRO_MOUSE=present
};

// Connects the devices and schedules every event on the machine's queue at
// its virtual time.
void ScheduleInput(platform::Machine& machine, const InputDevices& devices,
                   const std::vector<InputEvent>& events);

}  // namespace host
