/*
 * Reads scripted input, written as MS:ACTION:ARG events, and queues it on the machine.
 * ParseInputSetting takes either a list separated by semicolons or, after an @, a file with one
 * event a line; both go through ParseItems, which hands each piece to ParseInputEvent. The parsers
 * report failure by their return value and put the cause in a string, which ParseItems prefixes
 * with the place. One bad event refuses the whole input, so ScheduleInput is given complete lists
 * only. It turns each event into a callback that acts on the devices when its time comes.
 */
#include "host/core/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>

#include "host/core/key_names.h"
#include "platform/machine.h"

namespace host {

namespace {

// Times this large, multiplied by a million in ScheduleInput, come to about 4.3e15 nanoseconds,
// far inside 64 bits.
constexpr uint64_t kLatestMilliseconds = std::numeric_limits<uint32_t>::max();
// 16777216 bytes; a file of exactly this size is still accepted.
constexpr size_t kFileLimit = 16u << 20;  // bytes of an input file
// Events as written (a tap counts once): far more than a run of an hour
// needs, and few enough that the machine's queue stays small.
constexpr size_t kEventLimit = 100000;
// Bytes of the input quoted in one place of a message; a message about one
// event quotes the event and at most one part of it.
constexpr size_t kQuoteLimit = 100;

// The result is a view into `text`, valid only as long as that is. Stripping \r lets files with
// CRLF line ends parse.
std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(start, end - start + 1);
}

// ASCII letters only, whatever the locale; other bytes pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Lower(c);
  return result;
}

// The text in quotes, its first kQuoteLimit bytes only (never cutting a
// UTF-8 sequence), followed by "..." when it was longer.
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuoteLimit) return "\"" + std::string(text) + "\"";
  // text[end] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut would
  // split a character, so it moves back: with a two-byte character at 99 and 100, the quote ends
  // before byte 99.
  size_t end = kQuoteLimit;
  while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) --end;
  return "\"" + std::string(text.substr(0, end)) + "\"...";
}

std::optional<uint64_t> ParseDecimal(std::string_view text, uint64_t max) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign or leading space and reports overflow as an error. It stops at the
  // first non-digit, so the check on `end` is what refuses "12a".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > max)
    return std::nullopt;
  return value;
}

// A make code written 0x1C.
std::optional<uint8_t> ParseMakeCode(std::string_view text, std::string* reason) {
  // Text not in the 0x form returns with `reason` untouched; a malformed code sets it. ParseKey
  // tells the two cases apart by that.
  if (text.size() < 3 || text[0] != '0' || Lower(text[1]) != 'x') return std::nullopt;
  unsigned value = 0;
  const std::string_view digits = text.substr(2);
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size() || value > 0xFF) {
    *reason = "make code " + Quoted(text) + " is not a hexadecimal byte";
    return std::nullopt;
  }
  // In scan code set 1 the top bit marks a release, which here comes from the action instead, so
  // 0x9C is refused and 0x1C passes.
  if (value > 0x7F || value == 0) {
    *reason = "make code " + Quoted(text) + " is not from 0x01 to 0x7F";
    return std::nullopt;
  }
  return static_cast<uint8_t>(value);
}

bool ParseKey(std::string_view text, KeyInput* key, std::string* reason) {
  // Names come first, so a key name wins over a hexadecimal reading.
  if (const auto named = FindKey(text)) {
    key->make = named->make;
    key->extended = named->extended;
    return true;
  }
  if (const auto code = ParseMakeCode(text, reason)) {
    key->make = *code;
    // An extended key can be given only by its name.
    key->extended = false;
    return true;
  }
  // Keeps the more exact message that ParseMakeCode may have left. This needs `reason` to be empty
  // on entry, which ParseItems sees to with a new string for each event.
  if (reason->empty()) *reason = "unknown key " + Quoted(text);
  return false;
}

// Buttons written as 0/1 digits, the first digit the first button.
std::optional<uint8_t> ParseButtons(std::string_view text, size_t count) {
  // Each button must be written out; with a count of 4, "1000" gives mask 1 and "0100" gives 2.
  if (text.size() != count) return std::nullopt;
  uint8_t mask = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] == '1')
      mask |= static_cast<uint8_t>(1u << i);
    else if (text[i] != '0')
      return std::nullopt;
  }
  return mask;
}

// A position from 0.0 to 1.0 written as decimal digits with an optional
// fraction ("0", "0.5", ".25", "1.0"). Parsed by hand: not every standard
// library the player is built with reads floating-point text.
std::optional<double> ParsePosition(std::string_view text) {
  double value = 0, scale = 1;
  bool digits = false, fraction = false;
  for (char c : text) {
    // A second point fails this test and the digit test, and so is refused below.
    if (c == '.' && !fraction) {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (fraction) {
        // For "0.25" the scale goes to 0.1 and adds 0.2, then to 0.01 and adds 0.05.
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
        // Leaving here keeps a long run of digits from growing the value without bound. A fraction
        // can still pass 1, as in "1.5", so the range is tested again after the loop, where a lone
        // "." also fails for want of digits.
        if (value > 1) return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits || value > 1.0) return std::nullopt;
  return value;
}

// Calls `field` with each name (lower-cased) and value of "a=1,b=2".
template <typename Field>
bool ForEachField(std::string_view text, std::string* reason, Field&& field) {
  // Names already met, in lower case, so that "X=1,x=0" is refused as a repeat. Empty text has no
  // fields and succeeds, and a comma at the very end is accepted; an empty item before another
  // comma fails for lack of an equals sign.
  std::vector<std::string> seen;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      *reason = "field " + Quoted(item) + " is not NAME=VALUE";
      return false;
    }
    const std::string name = LowerCase(Trim(item.substr(0, equals)));
    for (const std::string& other : seen) {
      if (other == name) {
        *reason = "field " + Quoted(name) + " is given twice";
        return false;
      }
    }
    seen.push_back(name);
    if (!field(name, Trim(item.substr(equals + 1)))) return false;
  }
  return true;
}

bool ParseJoystick(std::string_view text, JoystickInput* joy, std::string* reason) {
  // Fields that are not named stay empty in `joy`, which ScheduleInput reads as "leave as it is".
  return ForEachField(text, reason, [&](const std::string& name, std::string_view value) {
    if (name == "x" || name == "y") {
      const auto position = ParsePosition(value);
      if (!position) {
        *reason = "joy " + name + " " + Quoted(value) + " is not from 0.0 to 1.0";
        return false;
      }
      (name == "x" ? joy->x : joy->y) = position;
      return true;
    }
    if (name == "buttons") {
      joy->buttons = ParseButtons(value, 4);
      if (!joy->buttons) *reason = "joy buttons " + Quoted(value) + " are not four digits 0 or 1";
      return joy->buttons.has_value();
    }
    *reason = "unknown joy field " + Quoted(name) + " (x, y, buttons)";
    return false;
  });
}

bool ParseMouse(std::string_view text, MouseInput* mouse, std::string* reason) {
  return ForEachField(text, reason, [&](const std::string& name, std::string_view value) {
    if (name == "x" || name == "y") {
      // The limit of 0xFFFF is what makes the narrowing cast below lossless.
      const auto coordinate = ParseDecimal(value, 0xFFFF);
      if (!coordinate) {
        *reason = "mouse " + name + " " + Quoted(value) + " is not a number from 0 to 65535";
        return false;
      }
      (name == "x" ? mouse->x : mouse->y) = static_cast<uint16_t>(*coordinate);
      return true;
    }
    if (name == "buttons") {
      mouse->buttons = ParseButtons(value, 2);
      if (!mouse->buttons)
        *reason = "mouse buttons " + Quoted(value) + " are not two digits 0 or 1";
      return mouse->buttons.has_value();
    }
    *reason = "unknown mouse field " + Quoted(name) + " (x, y, buttons)";
    return false;
  });
}

// Calls `item` with each piece of `text` between separators, and its
// position from 1, until it returns false.
template <typename Item>
bool ForEachPiece(std::string_view text, char separator, Item&& item) {
  // Empty pieces are passed on and counted too, so for a file the position is the true line
  // number. Empty text still gives one call, with an empty piece.
  for (size_t position = 1;; ++position) {
    const size_t at = text.find(separator);
    if (!item(text.substr(0, at), position)) return false;
    if (at == std::string_view::npos) return true;
    text = text.substr(at + 1);
  }
}

// Parses the events of `text` one by one, skipping empty pieces (and
// comments where `comments`); `where` names a piece's position and
// `list_name` the whole, for the messages.
template <typename Where>
std::optional<std::vector<InputEvent>> ParseItems(std::string_view text, char separator,
                                                  bool comments, Where&& where,
                                                  std::string_view list_name, std::string* error) {
  std::vector<InputEvent> events;
  size_t written = 0;
  const bool complete = ForEachPiece(text, separator, [&](std::string_view piece, size_t at) {
    const std::string_view item = Trim(piece);
    // A # starts a comment only at the beginning of an item; after an event it is read as part of
    // that event.
    if (item.empty() || (comments && item.starts_with('#'))) return true;
    // Counted after blanks and comments are skipped and before parsing: event 100000 is taken, the
    // next one ends the parse. As a tap makes two entries, `events` can reach twice the limit.
    if (++written > kEventLimit) {
      *error =
          std::string(list_name) + " holds more than " + std::to_string(kEventLimit) + " events";
      return false;
    }
    std::string reason;
    if (ParseInputEvent(item, &events, &reason)) return true;
    *error = where(at) + " " + Quoted(item) + ": " + reason;
    return false;
  });
  if (!complete) return std::nullopt;
  return events;
}

// Why the open file cannot be an input file, if it cannot: anything but a
// regular file is refused before it is read, and so is one too large.
std::optional<std::string> Unreadable(int fd, const std::string& path) {
  struct stat info {};
  // Asks about the open descriptor, not the path, so the answer holds for the very file that
  // ReadAll goes on to read, even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return "INTRO_INPUT: cannot read " + path;
  if (!S_ISREG(info.st_mode)) return "INTRO_INPUT: " + path + " is not a regular file";
  if (static_cast<uint64_t>(info.st_size) > kFileLimit)
    return "INTRO_INPUT: " + path + " is larger than 16 MiB";
  return std::nullopt;
}

// The rest of the file, held to kFileLimit bytes even when it grows while
// it is read.
std::optional<std::string> ReadAll(int fd, const std::string& path, std::string* error) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any byte came; nothing is lost by trying again.
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return text;
    if (n < 0) {
      *error = "INTRO_INPUT: cannot read " + path;
      return std::nullopt;
    }
    // Tested before the append, so `text` itself never grows past the limit.
    if (text.size() + static_cast<size_t>(n) > kFileLimit) {
      *error = "INTRO_INPUT: " + path + " is larger than 16 MiB";
      return std::nullopt;
    }
    text.append(chunk, static_cast<size_t>(n));
  }
}

// The whole of an input file. The open never blocks (O_NONBLOCK): a FIFO
// without a writer would wait for ever.
std::optional<std::string> ReadInputFile(const std::string& path, std::string* error) {
  // Opening a FIFO this way returns at once, and Unreadable then refuses it by its type. O_CLOEXEC
  // keeps the descriptor out of programs the process may execute.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = "INTRO_INPUT: cannot read " + path;
    return std::nullopt;
  }
  // Stays empty on either failure, and both outcomes run on to the one close below.
  std::optional<std::string> text;
  if (auto problem = Unreadable(fd, path))
    *error = std::move(*problem);
  else
    text = ReadAll(fd, path, error);
  ::close(fd);
  return text;
}

}  // namespace

// Appends to `events` only once the whole event has parsed, so a failed one adds nothing. A tap
// appends two entries, any other action one.
bool ParseInputEvent(std::string_view text, std::vector<InputEvent>* events, std::string* reason) {
  const size_t first = text.find(':');
  // Only the first two colons divide the text, and any later one belongs to the argument.
  // "1500:tap:0x1C" splits into time 1500, action tap and argument 0x1C.
  const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) {
    *reason = "expected MS:ACTION:ARG";
    return false;
  }
  const std::string_view time = Trim(text.substr(0, first));
  const std::string action = LowerCase(Trim(text.substr(first + 1, second - first - 1)));
  const std::string_view argument = Trim(text.substr(second + 1));
  const auto ms = ParseDecimal(time, kLatestMilliseconds);
  if (!ms) {
    *reason = "time " + Quoted(time) + " is not a number of milliseconds up to 4294967295";
    return false;
  }
  if (action == "down" || action == "up" || action == "tap") {
    KeyInput key;
    if (!ParseKey(argument, &key, reason)) return false;
    // True for both down and tap, since a tap begins as a press.
    key.press = action != "up";
    events->push_back({*ms, key});
    if (action == "tap") {
      key.press = false;
      // The release is stored right after its press, though a later event may have an earlier
      // time. The list is therefore in written order, not in time order.
      events->push_back({*ms + kTapMilliseconds, key});
    }
    return true;
  }
  if (action == "joy") {
    JoystickInput joy;
    if (!ParseJoystick(argument, &joy, reason)) return false;
    events->push_back({*ms, joy});
    return true;
  }
  if (action == "mouse") {
    MouseInput mouse;
    if (!ParseMouse(argument, &mouse, reason)) return false;
    events->push_back({*ms, mouse});
    return true;
  }
  *reason = "unknown action " + Quoted(action) + " (down, up, tap, joy or mouse)";
  return false;
}

// The list form has no comments: a piece starting with # is parsed as an event and fails.
std::optional<std::vector<InputEvent>> ParseInputList(std::string_view text, std::string* error) {
  return ParseItems(
      text, ';', false,
      [](size_t position) { return "INTRO_INPUT: event " + std::to_string(position); },
      "INTRO_INPUT", error);
}

std::optional<std::vector<InputEvent>> ParseInputFile(std::string_view text,
                                                      std::string_view file_name,
                                                      std::string* error) {
  return ParseItems(
      text, '\n', true,
      [file_name](size_t position) {
        return std::string(file_name) + ": line " + std::to_string(position);
      },
      "INTRO_INPUT: " + std::string(file_name), error);
}

// The @ must be the very first character, and the rest is used as the path untrimmed, spaces
// included. The path also names the file in messages about its lines.
std::optional<std::vector<InputEvent>> ParseInputSetting(std::string_view value,
                                                         std::string* error) {
  if (!value.starts_with('@')) return ParseInputList(value, error);
  const std::string path(value.substr(1));
  const auto text = ReadInputFile(path, error);
  if (!text) return std::nullopt;
  return ParseInputFile(*text, path, error);
}

// The callbacks hold `machine` by reference, so it must outlive all that are still queued. The
// events themselves are copied, and the vector may go once this returns.
void ScheduleInput(platform::Machine& machine, const InputDevices& devices,
                   const std::vector<InputEvent>& events) {
  machine.game_port().SetPresent(devices.joystick);
  machine.mouse().SetPresent(devices.mouse);
  for (const InputEvent& event : events) {
    // An event at 1500 ms is due at 1,500,000,000 ns of the machine's virtual time.
    const platform::VirtualTime when = event.ms * platform::kNanosecondsPerMillisecond;
    if (const auto* key = std::get_if<KeyInput>(&event.input)) {
      // The key's bytes are worked out now and kept in the callback, which only has to deliver
      // them.
      machine.Schedule(when, [&machine, bytes = KeyBytes(key->make, key->extended, key->press)] {
        machine.keyboard().KeyEvent(bytes);
      });
    } else if (const auto* joy = std::get_if<JoystickInput>(&event.input)) {
      machine.Schedule(when, [&machine, joy = *joy] {
        auto& port = machine.game_port();
        // Missing axes are read from the port when the event runs, not when it is queued, so they
        // keep what earlier events set: y=0 followed by x=1 leaves the stick at (1, 0). Only stick
        // 0 can be scripted.
        port.SetStick(0, joy.x.value_or(port.stick_x(0)), joy.y.value_or(port.stick_y(0)));
        if (joy.buttons) port.SetButtons(*joy.buttons);
      });
    } else if (const auto* mouse = std::get_if<MouseInput>(&event.input)) {
      machine.Schedule(when, [&machine, mouse = *mouse] {
        auto& driver = machine.mouse();
        // Update takes the full state, so fields left out are filled with the driver's position
        // and buttons of that moment; an event with only buttons clicks where the pointer already
        // is.
        driver.Update(mouse.x.value_or(driver.x()), mouse.y.value_or(driver.y()),
                      mouse.buttons.value_or(driver.buttons()));
      });
    }
  }
}

}  // namespace host
