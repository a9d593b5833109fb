/*
 * Shows one spoken line at a time: a speaker call sets the text colours, clears the panel, draws
 * the wrapped words and, for a speaker with a face, moves the mouth letter by letter. The text is
 * read through a reference to the driver's current line, which must be set first. Blinks have no
 * loop of their own; they advance inside the waits between letters. Those waits also poll the keys
 * and buttons, and can end the whole program.
 */
#include "intro/dialogue.h"

#include "gfx/graphics.h"
#include "intro/command_table.h"
#include "intro/dialogue_tables.h"
#include "intro/layout.h"
#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/music_output.h"

namespace intro {

namespace {

constexpr uint8_t kDacTextEntry = 253;
constexpr uint8_t kRetraceBit = 0x08;
constexpr uint8_t kBlankBit = 0x01;

std::optional<uint8_t> LetterIndex(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  return std::nullopt;
}

}  // namespace

void Dialogue::Speak(SpeakerCode code) {
  // Position 7 of both blink rows holds 0, so a blink still running from the previous line stops
  // here.
  blink_.index = kBlinkStopIndex;
  auto& machine = runtime_.machine;
  const DacPair& colours = kSpeakers[code].colours;
  // One index write serves both colours: the VGA DAC moves to the next entry after three
  // components, so the six data writes fill entries 253 and 254.
  machine.Out8(platform::Vga::kDacWriteIndex, kDacTextEntry);
  for (uint8_t component : colours.dark) machine.Out8(platform::Vga::kDacData, component);
  for (uint8_t component : colours.bright) machine.Out8(platform::Vga::kDacData, component);

  auto& display = graphics_.display;
  display.SetWritePage(0);
  display.SetVisiblePage(0);
  auto panel = display.Screen().subspan(kPanelOffset, kPanelBytes);
  std::fill(panel.begin(), panel.end(), uint8_t{0});
  LayoutText(line_.size() > 1 ? std::string_view(line_).substr(1) : std::string_view());
  current_speaker_ = code;
  // The silent forms of a speaker's line (by the command table) keep the
  // mouth still.
  const CommandRule* rule = line_.empty() ? nullptr : FindCommand(line_[0]);
  if (kSpeakers[code].face && (!rule || rule->lip_sync)) LipSync();
}

void Dialogue::SpeakerA() { Speak(kSpeakerA); }
void Dialogue::SpeakerB() { Speak(kSpeakerB); }
void Dialogue::SpeakerC() { Speak(kSpeakerC); }
void Dialogue::Narration() { Speak(kNarration); }

void Dialogue::LayoutText(std::string_view text) {
  auto& font = graphics_.font;
  LayoutWords(
      text,
      [&font](uint8_t code) {
        return GlyphSize{font.GlyphWidth(code), font.GlyphHeight(code)};
      },
      [&font](const PlacedWord& word) {
        font.DrawText(static_cast<int16_t>(word.x), static_cast<int16_t>(word.y), word.word);
      });
}

void Dialogue::LipSync() {
  auto& display = graphics_.display;
  const auto& images = graphics_.images;
  for (size_t i = 2; i <= line_.size(); ++i) {
    const char c = line_[i - 1];
    if (c == '*') {
      StartBlink(kSpeakerA, kBlinkRow);
      continue;
    }
    if (c == '/') {
      StartBlink(kSpeakerB, kBlinkRow);
      continue;
    }
    const auto letter = LetterIndex(c);
    if (!letter) continue;
    display.SetWritePage(0);
    display.SetVisiblePage(0);
    if (current_speaker_ == kSpeakerA || current_speaker_ == kSpeakerB) {
      const FacePlace& face = *kSpeakers[current_speaker_].face;
      const auto& mouths = current_speaker_ == kSpeakerA ? kMouthTableA : kMouthTableB;
      // For speaker A, 'a' has shape 5 and base 2, giving entry 7.
      images.BlitImage(images.entry(mouths[*letter] + face.mouth_base), display.Screen(),
                       face.mouth_x, face.mouth_y);
      const uint16_t margin = static_cast<uint16_t>(line_.size() - kBlinkMargin);
      // The random number is drawn first, so each letter advances the generator even where the
      // margin rules a blink out. In a line of 30 characters margin is 25, and 24 is the last i
      // that can start one.
      if (random_.Below(kBlinkChance) == 0 && margin > i) StartBlink(current_speaker_, kBlinkRow);
    }
    WaitWithBlink(kLetterMilliseconds);
  }
  if (current_speaker_ == kSpeakerA || current_speaker_ == kSpeakerB) {
    const FacePlace& face = *kSpeakers[current_speaker_].face;
    images.BlitImage(images.entry(face.rest_entry), display.Screen(), face.mouth_x, face.mouth_y);
  }
}

void Dialogue::StartBlink(uint8_t speaker, uint8_t row) {
  blink_.row = row;
  blink_.speaker = speaker;
  if (speaker == kSpeakerA || speaker == kSpeakerB) {
    blink_.x = static_cast<uint16_t>(kSpeakers[speaker].face->eyes_x);
    blink_.y = static_cast<uint16_t>(kSpeakers[speaker].face->eyes_y);
  }
  // The step counter is left as it is, so the first eye image comes after one to five steps.
  blink_.index = 1;
}

void Dialogue::StepBlink() {
  if (++blink_.counter < kBlinkStepsPerFrame) return;
  blink_.counter = 0;
  // Rows and positions count from 1; anything outside the table reads as 0.
  if (blink_.row < 1 || blink_.row > kBlinkSequence.size()) return;
  if (blink_.index < 1 || blink_.index > kBlinkSequence[0].size()) return;
  const uint8_t v = kBlinkSequence[blink_.row - 1][blink_.index - 1];
  if (v == 0) return;
  if (blink_.speaker == kSpeakerA || blink_.speaker == kSpeakerB) {
    const auto& images = graphics_.images;
    // Row 2 gives 3, 2, 1: entries 2, 1, 0 for speaker A and 12, 11, 10 for B. The 0 that follows
    // returns above without moving index, so the blink rests until StartBlink.
    const int entry = v + kSpeakers[blink_.speaker].face->eyes_base;
    images.BlitImage(images.entry(static_cast<size_t>(entry)), graphics_.display.Screen(),
                     static_cast<int16_t>(blink_.x), static_cast<int16_t>(blink_.y));
  }
  ++blink_.index;
}

void Dialogue::WaitWithBlink(uint16_t milliseconds) {
  // 35 ms gives 3 slices, each one blink step and a 20 ms wait of two retraces.
  for (uint16_t slice = 0; slice < milliseconds / 10; ++slice) {
    StepBlink();
    TimedWait(kSliceMilliseconds);
  }
}

void Dialogue::WaitOneRetrace() {
  auto& machine = runtime_.machine;
  while (!(machine.In8(platform::Vga::kInputStatus) & kRetraceBit)) {
  }
  // Leaving only once the display is active again keeps the next call from counting the same
  // retrace twice.
  while (machine.In8(platform::Vga::kInputStatus) & kBlankBit) {
  }
}

void Dialogue::TimedWait(uint16_t milliseconds) {
  const uint16_t n = milliseconds / 10;
  if (n == 0) return;
  wait_counter_ = 1;
  for (;;) {
    const auto& keys = controls_.KeySnapshot;
    const input::ControlFlags& flags = controls_.Controls;
    if (flags.Fire1 || keys[input::kScanEnter] || keys[input::kScanEscape] || flags.Fire2) {
      EndEarly();
    }
    // Space ends just this wait; held down, it lets the lip sync run through without pauses.
    if (keys[input::kScanSpace]) return;
    WaitOneRetrace();
    if (wait_counter_ == n) return;
    ++wait_counter_;
  }
}

// The fade comes first, while music output has not yet been stopped; exit code 10 tells this end
// from the driver's 0.
void Dialogue::EndEarly() {
  graphics_.palettes.FadeToBlack();
  music_.StopMusicOutput();
  music_.FreeMusic();
  runtime_.ExitProgram(kEndedEarlyExit);
}

}  // namespace intro
