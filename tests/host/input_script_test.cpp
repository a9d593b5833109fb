// The key-name table and the scripted input: what each event means, what
// is refused and how the refusal names the event, and the scheduling on the
// machine's clock.
#include "host/core/input_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/core/key_names.h"
#include "platform/machine.h"
#include "support/temp_folder.h"

namespace {

using host::InputEvent;
using host::KeyInput;

// The rows mix upper and lower case, as in "enter" and "SPACE", and a lookup has to find them
// alike. The extended flag tells apart keys that share a make code: 0x1C is Enter without it and
// KPEnter with it, 0x52 is KP0 without it and Insert with it. A new row therefore needs both
// values right.
TEST(KeyNames, NamesGiveSetOneCodesWhateverTheirCase) {
  struct Case {
    const char* name;
    uint8_t make;
    bool extended;
  };
  const Case cases[] = {
      {"Escape", 0x01, false},     {"enter", 0x1C, false},      {"SPACE", 0x39, false},
      {"Tab", 0x0F, false},        {"Backspace", 0x0E, false},  {"LeftAlt", 0x38, false},
      {"rightalt", 0x38, true},    {"LeftCtrl", 0x1D, false},   {"RightCtrl", 0x1D, true},
      {"LeftShift", 0x2A, false},  {"RightShift", 0x36, false}, {"Up", 0x48, true},
      {"Down", 0x50, true},        {"Left", 0x4B, true},        {"Right", 0x4D, true},
      {"Insert", 0x52, true},      {"Delete", 0x53, true},      {"Home", 0x47, true},
      {"End", 0x4F, true},         {"PageUp", 0x49, true},      {"PageDown", 0x51, true},
      {"q", 0x10, false},          {"A", 0x1E, false},          {"Z", 0x2C, false},
      {"M", 0x32, false},          {"1", 0x02, false},          {"0", 0x0B, false},
      {"F1", 0x3B, false},         {"f10", 0x44, false},        {"F11", 0x57, false},
      {"F12", 0x58, false},        {"CapsLock", 0x3A, false},   {"NumLock", 0x45, false},
      {"ScrollLock", 0x46, false}, {"KP0", 0x52, false},        {"KP5", 0x4C, false},
      {"KP9", 0x49, false},        {"KPEnter", 0x1C, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = host::FindKey(c.name);
    // An empty result has no key to look into, so the assertion ends the test before the two lines
    // below dereference it.
    ASSERT_TRUE(key);
    EXPECT_EQ(key->make, c.make);
    EXPECT_EQ(key->extended, c.extended);
  }
  // Names are matched whole: "Esc" is no short form of "Escape".
  EXPECT_FALSE(host::FindKey("Esc"));
  EXPECT_FALSE(host::FindKey(""));
}

// A key is identified by the pair of make code and extended flag, not by the code alone. LeftAlt
// and RightAlt may both have 0x38 because their flags differ.
TEST(KeyNames, EveryNameIsUniqueAndEveryCodeAMakeCode) {
  const auto names = host::KeyNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // The range leaves bit 7 clear, because a release is sent as the make code with that bit set.
    // A table entry of 0x80 or more could not be told from a release.
    EXPECT_GE(names[i].make, 0x01) << names[i].name;
    EXPECT_LE(names[i].make, 0x7F) << names[i].name;
    // Looking an entry up by its own name catches a name entered twice with different codes: the
    // lookup gives one code for both entries, so one of them fails here.
    EXPECT_EQ(host::FindKey(names[i].name)->make, names[i].make) << names[i].name;
    // Starting at i + 1 compares each pair once and keeps an entry from being compared with
    // itself.
    for (size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_FALSE(names[i].make == names[j].make && names[i].extended == names[j].extended)
          << names[i].name << " and " << names[j].name;
    }
  }
}

// The release byte is the make code plus 0x80: 0x1E becomes 0x9E and 0x48 becomes 0xC8. The prefix
// 0xE0 comes first and is the same for press and release, so an extended key takes two bytes each
// way.
TEST(KeyNames, BytesOfMakeAndBreakCarryThePrefixOfExtendedKeys) {
  EXPECT_EQ(host::KeyBytes(*host::FindKey("A"), true), (std::vector<uint8_t>{0x1E}));
  EXPECT_EQ(host::KeyBytes(*host::FindKey("A"), false), (std::vector<uint8_t>{0x9E}));
  EXPECT_EQ(host::KeyBytes(*host::FindKey("Up"), true), (std::vector<uint8_t>{0xE0, 0x48}));
  EXPECT_EQ(host::KeyBytes(*host::FindKey("Up"), false), (std::vector<uint8_t>{0xE0, 0xC8}));
}

// For texts that must parse. A refusal is recorded as a failure with the parser's own message, and
// the caller gets an empty list, on which its check of the size then stops the test.
std::vector<InputEvent> Parse(const std::string& text) {
  std::string error;
  auto events = host::ParseInputList(text, &error);
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<InputEvent>{};
}

// Four written events give five, because a tap becomes a press at its own time and a release 50 ms
// later: 300 gives 300 and 350. The list also shows that a blank after a semicolon is skipped,
// that "escape" and "Escape" are one key, and that a raw code such as 0x1c gives a key that is not
// extended.
TEST(InputScript, KeyEventsAndTheTapsRelease) {
  const auto events = Parse("100:down:Escape; 250:up:escape;300:tap:RightAlt;400:down:0x1c");
  ASSERT_EQ(events.size(), 5u);
  struct Expected {
    uint64_t ms;
    uint8_t make;
    bool extended, press;
  };
  const Expected expected[] = {{100, 0x01, false, true},
                               {250, 0x01, false, false},
                               {300, 0x38, true, true},
                               {350, 0x38, true, false},
                               {400, 0x1C, false, true}};
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    // get_if gives null when the event holds another kind of input, so the assertion has to come
    // before key is used.
    const auto* key = std::get_if<KeyInput>(&events[i].input);
    ASSERT_TRUE(key);
    EXPECT_EQ(events[i].ms, expected[i].ms);
    EXPECT_EQ(key->make, expected[i].make);
    EXPECT_EQ(key->extended, expected[i].extended);
    EXPECT_EQ(key->press, expected[i].press);
  }
}

// Buttons are written from the first one on, and the character at position i sets bit i. "1010"
// sets bits 0 and 2, which is 1 + 4 = 0x05, and "01" sets bit 1, which is 0x02. Reading the text
// as an ordinary binary number would give 0x0A and 0x01 instead.
TEST(InputScript, JoystickAndMouseFields) {
  const auto events =
      Parse("0:joy:x=0.25,y=1,buttons=1010;5:mouse:x=160,y=100,buttons=01;9:joy:x=0");
  ASSERT_EQ(events.size(), 3u);
  const auto& joy = std::get<host::JoystickInput>(events[0].input);
  // 0.25 has an exact binary form, so comparing for equality is sound here. A value such as 0.1
  // would depend on how it was rounded.
  EXPECT_EQ(joy.x, 0.25);
  EXPECT_EQ(joy.y, 1.0);
  EXPECT_EQ(joy.buttons, 0x05) << "buttons 1 and 3";
  const auto& mouse = std::get<host::MouseInput>(events[1].input);
  EXPECT_EQ(mouse.x, 160);
  EXPECT_EQ(mouse.y, 100);
  EXPECT_EQ(mouse.buttons, 0x02) << "the right button";
  const auto& partial = std::get<host::JoystickInput>(events[2].input);
  EXPECT_EQ(partial.x, 0.0);
  // A field left out stays an empty optional rather than becoming 0. The scheduler needs the
  // difference to keep the old value of that field.
  EXPECT_FALSE(partial.y);
  EXPECT_FALSE(partial.buttons);
}

// The whole message is compared, so a change of wording in the parser has to be made here too.
// Positions count from 1 and include empty items: in "1:down:A;;3:tap" the bad event is number 3,
// although it is the second one with any text.
TEST(InputScript, MalformedEventsAreRefusedWithTheirPosition) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Neighbouring rows separate errors that look alike. 0x80 is a proper hexadecimal byte but out
  // of range, while 0x1G is not hexadecimal at all, and each has its own message. The time "-5"
  // must be refused, not wrapped round to a large unsigned number.
  const Case cases[] = {
      {"100:down:Escape;200:press:Escape",
       "INTRO_INPUT: event 2 \"200:press:Escape\": unknown action \"press\" (down, up, tap, "
       "joy or mouse)"},
      {"1:down:Esc", "INTRO_INPUT: event 1 \"1:down:Esc\": unknown key \"Esc\""},
      {"1:down:0x80",
       "INTRO_INPUT: event 1 \"1:down:0x80\": make code \"0x80\" is not from "
       "0x01 to 0x7F"},
      {"1:down:0x1G",
       "INTRO_INPUT: event 1 \"1:down:0x1G\": make code \"0x1G\" is not a "
       "hexadecimal byte"},
      {"x:down:A",
       "INTRO_INPUT: event 1 \"x:down:A\": time \"x\" is not a number of "
       "milliseconds up to 4294967295"},
      {"-5:down:A",
       "INTRO_INPUT: event 1 \"-5:down:A\": time \"-5\" is not a number of "
       "milliseconds up to 4294967295"},
      {"1:down:A;;3:tap", "INTRO_INPUT: event 3 \"3:tap\": expected MS:ACTION:ARG"},
      {"1:joy:x=1.5",
       "INTRO_INPUT: event 1 \"1:joy:x=1.5\": joy x \"1.5\" is not from 0.0 to "
       "1.0"},
      {"1:joy:buttons=10",
       "INTRO_INPUT: event 1 \"1:joy:buttons=10\": joy buttons \"10\" are "
       "not four digits 0 or 1"},
      {"1:joy:z=1",
       "INTRO_INPUT: event 1 \"1:joy:z=1\": unknown joy field \"z\" (x, y, "
       "buttons)"},
      {"1:joy:x=0,x=1", "INTRO_INPUT: event 1 \"1:joy:x=0,x=1\": field \"x\" is given twice"},
      {"1:mouse:x=-1",
       "INTRO_INPUT: event 1 \"1:mouse:x=-1\": mouse x \"-1\" is not a number "
       "from 0 to 65535"},
      {"1:mouse:buttons=2",
       "INTRO_INPUT: event 1 \"1:mouse:buttons=2\": mouse buttons \"2\" are "
       "not two digits 0 or 1"},
      {"1:mouse:x", "INTRO_INPUT: event 1 \"1:mouse:x\": field \"x\" is not NAME=VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(host::ParseInputList(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(InputScript, FileHoldsOneEventPerLineWithCommentsAndBlankLines) {
  test_support::TempFolder folder;
  // The first event's line ends in a carriage return and a newline. The carriage return has to be
  // dropped, or the key would be looked up as "Space" with an extra character and refused.
  folder.Write("keys.txt", "# the viewer\n\n100:tap:Space\r\n  # indented comment\n900:down:A\n");
  std::string error;
  const auto events = host::ParseInputSetting("@" + (folder.path() / "keys.txt").string(), &error);
  ASSERT_TRUE(events) << error;
  // The tap counts twice, as press and release, so the key of the last line is at index 2.
  ASSERT_EQ(events->size(), 3u);
  EXPECT_EQ((*events)[2].ms, 900u);

  folder.Write("bad.txt", "100:tap:Space\n\n# ok so far\n200:tap:Nokey\n");
  const std::string bad = (folder.path() / "bad.txt").string();
  EXPECT_FALSE(host::ParseInputSetting("@" + bad, &error));
  EXPECT_EQ(error, bad + ": line 4 \"200:tap:Nokey\": unknown key \"Nokey\"");

  EXPECT_FALSE(host::ParseInputSetting("@" + (folder.path() / "none.txt").string(), &error));
  // The same string still held the previous refusal. Comparing it whole shows that a new error
  // replaces the old text and is not added to it.
  EXPECT_EQ(error, "INTRO_INPUT: cannot read " + (folder.path() / "none.txt").string());
}

// A line as long as a file may be: each quote in the refusal keeps the
// first 100 bytes of what it quotes (never half a UTF-8 character), so a
// refusal quotes at most 200 bytes of the input.
TEST(InputScript, ARefusalQuotesAtMost100BytesInEachQuote) {
  struct Case {
    std::string text, error;
  };
  // One character of two bytes in UTF-8, so a cut at an odd offset would split it.
  const std::string e_acute = "\xC3\xA9";
  auto times = [](const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
  };
  // "1:down:" takes 7 bytes, so 93 letters fill the item's quote to 100. With the two-byte
  // character, 7 + 46 * 2 = 99 and a 47th would end at 101, so that quote stops at 99 bytes, while
  // the key's quote holds 50 characters in exactly 100. The last row is exactly 100 bytes long:
  // nothing is cut, and no dots follow the quote.
  const Case cases[] = {
      {"1:down:" + std::string(1 << 20, 'A'),
       "INTRO_INPUT: event 1 \"1:down:" + std::string(93, 'A') + "\"...: unknown key \"" +
           std::string(100, 'A') + "\"..."},
      // The item's 100th byte is inside a character: the quote ends before it.
      {"1:down:" + times(e_acute, 60), "INTRO_INPUT: event 1 \"1:down:" + times(e_acute, 46) +
                                           "\"...: unknown key \"" + times(e_acute, 50) + "\"..."},
      {"1:down:" + std::string(93, 'A'), "INTRO_INPUT: event 1 \"1:down:" + std::string(93, 'A') +
                                             "\": unknown key \"" + std::string(93, 'A') + "\""},
  };
  for (const Case& c : cases) {
    // The trace gives the length because the first text is over a million bytes long and would
    // drown the test's output.
    SCOPED_TRACE(c.text.size());
    std::string error;
    EXPECT_FALSE(host::ParseInputList(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

// Written events are counted (a tap once; blank lines and comments not).
TEST(InputScript, AFileOrAListHoldsAtMost100000Events) {
  // The text starts with a comment and a blank line, so 100000 taps make 100002 lines. A limit
  // that counted lines would refuse the first call below.
  auto lines = [](size_t count) {
    std::string text = "# the viewer\n\n";
    for (size_t i = 0; i < count; ++i) text += "5:tap:A\n";
    return text;
  };
  std::string error;
  const auto most = host::ParseInputFile(lines(100000), "keys.txt", &error);
  ASSERT_TRUE(most) << error;
  // The limit is on written events, and each tap yields a press and a release, so the list may be
  // twice as long as the limit.
  EXPECT_EQ(most->size(), 200000u);
  EXPECT_FALSE(host::ParseInputFile(lines(100001), "keys.txt", &error));
  EXPECT_EQ(error, "INTRO_INPUT: keys.txt holds more than 100000 events");

  std::string list;
  // A list has the same limit, but there is no file to name in its message. These are plain
  // releases, one event each, so written and resulting events are equal in number here.
  for (int i = 0; i < 100001; ++i) list += "5:up:A;";
  EXPECT_FALSE(host::ParseInputList(list, &error));
  EXPECT_EQ(error, "INTRO_INPUT holds more than 100000 events");
}

// The file is looked at before it is read: a FIFO (with a writer or
// without), a device or a folder is refused at once, never waited on, and
// so is a file beyond 16 MiB.
TEST(InputScript, AFileThatIsNoRegularFileOrTooLargeIsRefusedWithoutReadingIt) {
  test_support::TempFolder folder;
  const std::string fifo = (folder.path() / "keys.fifo").string();
  // A plain open of a FIFO for reading blocks until a writer comes. If the check of the file's
  // kind were lost, this test would hang rather than fail.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = (folder.path() / "large.txt").string();
  folder.Write("large.txt", "5:tap:A\n");
  // Growing the file fills it with zero bytes, so its size is one byte past the limit without 16
  // MiB being written by the test.
  std::filesystem::resize_file(large, (16u << 20) + 1);
  const std::string most = (folder.path() / "most.txt").string();
  folder.Write("most.txt", "5:tap:A\n");
  std::filesystem::resize_file(most, 16u << 20);  // the rest: bytes 0, a malformed event

  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {fifo, "INTRO_INPUT: " + fifo + " is not a regular file"},
      {"/dev/zero", "INTRO_INPUT: /dev/zero is not a regular file"},
      {folder.path().string(), "INTRO_INPUT: " + folder.path().string() + " is not a regular file"},
      {large, "INTRO_INPUT: " + large + " is larger than 16 MiB"},
      {most, most + ": line 2 \"" + std::string(100, '\0') + "\"...: expected MS:ACTION:ARG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(host::ParseInputSetting("@" + c.path, &error));
    EXPECT_EQ(error, c.error);
  }
  // A writer that holds the FIFO open (and writes nothing) does not make it
  // a file to wait on either.
  const int writer = ::open(fifo.c_str(), O_RDWR);
  // Opening for both reading and writing returns at once on Linux, where opening for writing alone
  // would wait for a reader.
  ASSERT_GE(writer, 0);
  std::string error;
  EXPECT_FALSE(host::ParseInputSetting("@" + fifo, &error));
  EXPECT_EQ(error, "INTRO_INPUT: " + fifo + " is not a regular file");
  ::close(writer);
}

TEST(InputScript, EventsArriveAtTheirVirtualTimes) {
  platform::Machine machine{platform::MachineSettings{}};
  std::vector<std::pair<uint8_t, platform::VirtualTime>> bytes;
  machine.vectors().Set(0x09, [&] {
    bytes.push_back({machine.In8(0x60), machine.now()});
    // This tells the interrupt controller that the interrupt is finished. Without it the
    // controller holds back further keyboard interrupts, and the bytes after the first would not
    // be recorded.
    machine.Out8(0x20, 0x20);
  });
  host::ScheduleInput(machine, {true, true},
                      Parse("20:tap:Up;30:joy:x=0,buttons=0100;40:mouse:x=600,buttons=10"));
  // Both devices are there before the clock has moved, so a program that looks for them at its
  // start finds them even though their first events come later.
  EXPECT_TRUE(machine.game_port().present());
  EXPECT_TRUE(machine.mouse().present());
  // 35 ms lies between the joystick's event at 30 and the mouse's at 40, so the joystick is
  // checked before the mouse has been touched by the script.
  machine.AdvanceTo(35 * platform::kNanosecondsPerMillisecond);
  EXPECT_EQ(machine.game_port().stick_x(0), 0.0);
  EXPECT_EQ(machine.game_port().stick_y(0), 0.5) << "left out: kept";
  // "0100" sets the second button, which is bit 1.
  EXPECT_EQ(machine.game_port().buttons(), 0x02);
  machine.mouse().Reset();
  machine.AdvanceTo(100 * platform::kNanosecondsPerMillisecond);
  EXPECT_EQ(machine.mouse().x(), 600);
  // The event gave no y, so the value from after the reset stays.
  EXPECT_EQ(machine.mouse().y(), 100);
  EXPECT_EQ(machine.mouse().buttons(), 0x01);
  const platform::VirtualTime ms = platform::kNanosecondsPerMillisecond;
  // Up is an extended key, so its press and its release are two bytes each.
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], (std::pair<uint8_t, platform::VirtualTime>{0xE0, 20 * ms}));
  EXPECT_EQ(bytes[1].first, 0x48);
  // The tap at 20 ms releases the key 50 ms later, at 70. The first byte of each pair is checked
  // for its exact time, the second for its value alone, since it follows the first.
  EXPECT_EQ(bytes[2], (std::pair<uint8_t, platform::VirtualTime>{0xE0, 70 * ms}));
  EXPECT_EQ(bytes[3].first, 0xC8);
}

}  // namespace
