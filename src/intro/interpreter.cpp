/*
 * Turns a script line into calls on the graphics and the dialogue. The first character selects a
 * rule, the rule's command selects a handler, and the handler cuts its arguments out of the line
 * at the positions the rule gives. The line and the off-screen frame's address are references to
 * the driver's own members, so the driver's changes are seen here without being passed on.
 */
#include "intro/interpreter.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "gfx/graphics.h"
#include "gfx/screen.h"
#include "intro/dialogue.h"

namespace intro {

namespace {

// The same point as speaker A's mouth in kSpeakers; moving that face means changing both.
constexpr int16_t kFaceX = 194;
constexpr int16_t kFaceY = 84;
constexpr uint16_t kAnimationSpeed = 10;

std::optional<uint32_t> DigitValue(char c, uint32_t base) {
  uint32_t v;
  if (c >= '0' && c <= '9')
    v = static_cast<uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'f')
    v = static_cast<uint32_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    v = static_cast<uint32_t>(c - 'A' + 10);
  else
    return std::nullopt;
  // In base 10 the letter 'a' gives 10 and is refused here.
  if (v >= base) return std::nullopt;
  return v;
}

}  // namespace

std::string Field(std::string_view line, size_t position, size_t count) {
  // Position 0, or one well past the end, would make substr throw. For the line "P2", position 2
  // gives "2" and position 3 an empty string.
  if (position < 1 || position > line.size()) return {};
  return std::string(line.substr(position - 1, count));
}

std::string NameField(std::string_view line, size_t position, size_t count) {
  std::string name = Field(line, position, count);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// "-$10" gives -16, while "12 " gives 0, since a trailing space is no digit.
int32_t ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;  // no digits at all
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const auto digit = DigitValue(text[i], base);
    if (!digit) return 0;
    value = value * base + *digit;
    // Decimal numbers must fit a signed 32-bit value; hexadecimal ones may
    // use all 32 bits.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    // Checking after each digit keeps the value within 32 bits, so the next multiplication cannot
    // overflow 64.
    if (value > limit) return 0;
  }
  const uint32_t bits = static_cast<uint32_t>(value);
  // Negating as unsigned also covers the lowest value: 0x80000000 becomes -2147483648 without
  // signed overflow. "$FFFFFFFF" comes out as -1.
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

std::string FieldText(std::string_view line, const FieldRule& field) {
  return field.kind == FieldKind::kName ? NameField(line, field.position, field.width)
                                        : Field(line, field.position, field.width);
}

// A command that has a rule but no row here is ignored by ExecuteLine without a message.
const Interpreter::Handler Interpreter::kHandlers[] = {
    {Command::kShowPicture, &Interpreter::ShowPictureCommand},
    {Command::kPlacePicture, &Interpreter::PlacePicture},
    {Command::kAnimation, &Interpreter::Animation},
    {Command::kPause, &Interpreter::Pause},
    {Command::kSpeakerA, &Interpreter::SpeakerA},
    {Command::kSpeakerB, &Interpreter::SpeakerB},
    {Command::kSpeakerC, &Interpreter::SpeakerC},
    {Command::kNarration, &Interpreter::Narration},
    {Command::kLipSync, &Interpreter::LipSyncOnly},
    {Command::kFaceImage, &Interpreter::FaceImage},
    {Command::kComment, &Interpreter::Comment},
};

void Interpreter::ExecuteLine() {
  if (observer_) observer_(line_);
  if (line_.empty()) return;  // a blank script line: nothing to do
  // Kept in a member because handlers reach their fields through FieldOf, which dereferences it;
  // it must be set before a handler runs.
  rule_ = FindCommand(line_[0]);
  if (!rule_) return;  // no command: the line does nothing
  for (const Handler& handler : kHandlers) {
    if (handler.command == rule_->command) {
      (this->*handler.run)();
      return;
    }
  }
}

std::string Interpreter::FieldOf(size_t index) const {
  return FieldText(line_, rule_->fields[index]);
}

void Interpreter::ShowPicture(std::string_view name) {
  const auto frame = memory_(offscreen_frame_, gfx::kScreenBytes);
  // Clearing first means no pixel of an earlier picture can remain. The new one is built
  // off-screen and reaches the display in one copy.
  std::fill(frame.begin(), frame.end(), uint8_t{0});
  graphics_.pictures.LoadPcxPicture(name, frame);
  graphics_.palettes.ShowLoadedPalette();
  const auto screen = graphics_.display.Screen();
  std::copy(frame.begin(), frame.end(), screen.begin());
}

void Interpreter::ShowPictureCommand() {
  graphics_.display.SetWritePage(0);
  graphics_.display.SetVisiblePage(0);
  ShowPicture(FieldOf(0));
}

void Interpreter::PlacePicture() {
  const auto x = static_cast<uint16_t>(ParseNumber(FieldOf(0)));
  const auto y = static_cast<uint16_t>(ParseNumber(FieldOf(1)));
  graphics_.pictures.DrawPcxAt(x, y, FieldOf(2));
}

void Interpreter::Animation() { graphics_.animation.PlayAnimation(FieldOf(0), kAnimationSpeed); }

void Interpreter::Pause() {
  const auto seconds = static_cast<uint8_t>(ParseNumber(FieldOf(0)));
  // 65 is the largest number of seconds whose milliseconds fit 16 bits; 0 makes TimedWait return
  // at once.
  const auto milliseconds = static_cast<uint16_t>(seconds * 1000);
  dialogue_.TimedWait(milliseconds);
}

void Interpreter::FaceImage() {
  const auto number = static_cast<uint8_t>(ParseNumber(FieldOf(0)));
  // Numbers beyond the table's 101 entries, like entries the face set
  // left empty, draw nothing.
  const auto& images = graphics_.images;
  images.BlitImage(images.entry(number), graphics_.display.Screen(), kFaceX, kFaceY);
}

void Interpreter::SpeakerA() { dialogue_.SpeakerA(); }
void Interpreter::SpeakerB() { dialogue_.SpeakerB(); }
void Interpreter::SpeakerC() { dialogue_.SpeakerC(); }
void Interpreter::Narration() { dialogue_.Narration(); }
// Leaves the panel's text as it is and moves the last speaker's mouth over the current line.
void Interpreter::LipSyncOnly() { dialogue_.LipSync(); }
void Interpreter::Comment() {}

}  // namespace intro
