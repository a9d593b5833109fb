#include "intro/interpreter.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "gfx/graphics.h"
#include "gfx/screen.h"
#include "intro/dialogue.h"

namespace intro {

namespace {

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
  if (v >= base) return std::nullopt;
  return v;
}

}  // namespace

std::string Field(std::string_view line, size_t position, size_t count) {
  if (position < 1 || position > line.size()) return {};
  return std::string(line.substr(position - 1, count));
}

std::string NameField(std::string_view line, size_t position, size_t count) {
  std::string name = Field(line, position, count);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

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
    if (value > limit) return 0;
  }
  const uint32_t bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - bits : bits);
}

const Interpreter::Command Interpreter::kCommands[] = {
    {'S', &Interpreter::ShowPictureCommand}, {'C', &Interpreter::PlacePicture},
    {'A', &Interpreter::Animation},          {'P', &Interpreter::Pause},
    {'-', &Interpreter::SpeakerA},           {'*', &Interpreter::SpeakerA},
    {'+', &Interpreter::SpeakerB},           {'/', &Interpreter::SpeakerB},
    {'}', &Interpreter::SpeakerC},           {'=', &Interpreter::Narration},
    {'L', &Interpreter::LipSyncOnly},        {'I', &Interpreter::FaceImage},
    {'\'', &Interpreter::Comment},
};

void Interpreter::ExecuteLine() {
  if (observer_) observer_(line_);
  if (line_.empty()) return;  // a blank script line: nothing to do
  char command = line_[0];
  if (command >= 'a' && command <= 'z') command = static_cast<char>(command - 'a' + 'A');
  for (const Command& entry : kCommands) {
    if (entry.character == command) {
      (this->*entry.run)();
      return;
    }
  }
}

void Interpreter::ShowPicture(std::string_view name) {
  const auto frame = memory_(offscreen_frame_, gfx::kScreenBytes);
  std::fill(frame.begin(), frame.end(), 0);
  graphics_.pictures.LoadPcxPicture(name, frame);
  graphics_.palettes.ShowLoadedPalette();
  const auto screen = graphics_.display.Screen();
  std::copy(frame.begin(), frame.end(), screen.begin());
}

void Interpreter::ShowPictureCommand() {
  graphics_.display.SetWritePage(0);
  graphics_.display.SetVisiblePage(0);
  ShowPicture(NameField(line_, 3, 12));
}

void Interpreter::PlacePicture() {
  const auto x = static_cast<uint16_t>(ParseNumber(Field(line_, 3, 3)));
  const auto y = static_cast<uint16_t>(ParseNumber(Field(line_, 7, 3)));
  graphics_.pictures.DrawPcxAt(x, y, NameField(line_, 11, 12));
}

void Interpreter::Animation() {
  graphics_.animation.PlayAnimation(NameField(line_, 3, 12), kAnimationSpeed);
}

void Interpreter::Pause() {
  const auto seconds = static_cast<uint8_t>(ParseNumber(Field(line_, 2)));
  const auto milliseconds = static_cast<uint16_t>(seconds * 1000);
  dialogue_.TimedWait(milliseconds);
}

void Interpreter::FaceImage() {
  const auto number = static_cast<uint8_t>(ParseNumber(Field(line_, 2, 3)));
  // Numbers beyond the table's 101 entries, like entries the face set
  // left empty, draw nothing.
  const auto& images = graphics_.images;
  images.BlitImage(images.entry(number), graphics_.display.Screen(), kFaceX, kFaceY);
}

void Interpreter::SpeakerA() { dialogue_.SpeakerA(); }
void Interpreter::SpeakerB() { dialogue_.SpeakerB(); }
void Interpreter::SpeakerC() { dialogue_.SpeakerC(); }
void Interpreter::Narration() { dialogue_.Narration(); }
void Interpreter::LipSyncOnly() { dialogue_.LipSync(); }
void Interpreter::Comment() {}

}  // namespace intro
