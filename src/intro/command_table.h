// The script's commands as data: the letter that names each, the fields it
// reads (position counted from 1, width, kind) and what each field refers
// to. The interpreter runs lines by this table, and the toolkit's checker
// reads them by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace intro {

enum class Command : uint8_t {
  kShowPicture,   // S[name]: a full-screen picture on page 0
  kPlacePicture,  // Cxxx yyy[name]: a picture at x, y on the page selected for writes
  kAnimation,     // A[name]: plays an animation at speed 10
  kPause,         // Pn: waits n seconds
  kSpeakerA,      // -text (lip-synced), *text (silent)
  kSpeakerB,      // +text (lip-synced), /text (silent)
  kSpeakerC,      // }text
  kNarration,     // =text
  kLipSync,       // Ltext: the mouth moves, the panel keeps its text
  kFaceImage,     // Innn: draws entry nnn of the face set
  kComment,       // 'text
};

enum class FieldKind : uint8_t {
  kName,    // a member name: the field without its trailing spaces
  kNumber,  // read by ParseNumber: anything else in it reads as 0
};

enum class Refers : uint8_t {
  kPicture,        // a full-screen picture member
  kPlacedPicture,  // a picture member placed at x, y
  kAnimation,      // an animation member
  kX,              // a screen column
  kY,              // a screen row
  kSeconds,        // a pause, taken in 8 bits
  kFace,           // an entry of the face set, taken in 8 bits
};

inline constexpr size_t kToLineEnd = std::string_view::npos;
inline constexpr size_t kNameWidth = 12;  // the 8.3 name with its dot

struct FieldRule {
  const char* what;  // for messages
  size_t position;   // of the first character, counted from 1
  size_t width;      // kToLineEnd: to the line's end
  FieldKind kind;
  Refers refers;
};

struct CommandRule {
  char letter;  // upper case; a lower-case line start means the same command
  Command command;
  std::array<FieldRule, 3> fields;
  uint8_t field_count;
  bool shows_text;  // clears the panel and writes the line's text from position 2
  bool lip_sync;    // moves the speaker's mouth with the letters of the line
};

inline constexpr FieldRule kPictureField{"picture", 3, kNameWidth, FieldKind::kName,
                                         Refers::kPicture};

inline constexpr CommandRule kCommandRules[] = {
    {'S', Command::kShowPicture, {{kPictureField}}, 1, false, false},
    {'C',
     Command::kPlacePicture,
     {{{"x", 3, 3, FieldKind::kNumber, Refers::kX},
       {"y", 7, 3, FieldKind::kNumber, Refers::kY},
       {"picture", 11, kNameWidth, FieldKind::kName, Refers::kPlacedPicture}}},
     3,
     false,
     false},
    {'A',
     Command::kAnimation,
     {{{"animation", 3, kNameWidth, FieldKind::kName, Refers::kAnimation}}},
     1,
     false,
     false},
    {'P',
     Command::kPause,
     {{{"seconds", 2, kToLineEnd, FieldKind::kNumber, Refers::kSeconds}}},
     1,
     false,
     false},
    {'-', Command::kSpeakerA, {}, 0, true, true},
    {'*', Command::kSpeakerA, {}, 0, true, false},
    {'+', Command::kSpeakerB, {}, 0, true, true},
    {'/', Command::kSpeakerB, {}, 0, true, false},
    {'}', Command::kSpeakerC, {}, 0, true, false},
    {'=', Command::kNarration, {}, 0, true, false},
    {'L', Command::kLipSync, {}, 0, false, true},
    {'I',
     Command::kFaceImage,
     {{{"face number", 2, 3, FieldKind::kNumber, Refers::kFace}}},
     1,
     false,
     false},
    {'\'', Command::kComment, {}, 0, false, false},
};

// The rule of a line that starts with `first`; null for no command (the
// line does nothing).
constexpr const CommandRule* FindCommand(char first) {
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  for (const CommandRule& rule : kCommandRules) {
    if (rule.letter == first) return &rule;
  }
  return nullptr;
}

// The text of a field of the line: a name without its trailing spaces, a
// number's characters as they stand.
std::string FieldText(std::string_view line, const FieldRule& field);

}  // namespace intro
