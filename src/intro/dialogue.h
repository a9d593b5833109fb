// The dialogue panel: the speakers' colours, the word-wrapped text, the
// lip-synced mouths and the eye blinks of the two faces, and the timed wait
// through which the viewer can hurry the intro or end it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/controls.h"
#include "intro/random.h"

namespace gfx {
class Graphics;
}
namespace runtime {
class Runtime;
}
namespace sound {
class MusicOutput;
}

namespace intro {

inline constexpr uint8_t kEndedEarlyExit = 10;
inline constexpr uint8_t kNoFace = 4;

enum SpeakerCode : uint8_t {
  kNarration = 0,
  kSpeakerC = 1,
  kSpeakerA = 2,
  kSpeakerB = 3,
};

struct Blink {
  uint8_t speaker = kNoFace;
  uint8_t row = 1;
  uint8_t index = 1;
  uint16_t counter = 0;
  uint16_t x = 0, y = 0;
};

class Dialogue {
 public:
  Dialogue(runtime::Runtime& runtime, gfx::Graphics& graphics, sound::MusicOutput& music,
           const std::string& current_line, const input::ControlMapping& controls, Random& random)
      : runtime_(runtime),
        graphics_(graphics),
        music_(music),
        line_(current_line),
        controls_(controls),
        random_(random) {}

  void SpeakerA();
  void SpeakerB();
  void SpeakerC();
  void Narration();
  void LayoutText(std::string_view text);
  void LipSync();
  void StartBlink(uint8_t speaker, uint8_t row);
  void StepBlink();
  void WaitWithBlink(uint16_t milliseconds);
  void TimedWait(uint16_t milliseconds);
  [[noreturn]] void EndEarly();

  void SetBlinkSpeaker(uint8_t speaker) { blink_.speaker = speaker; }
  const Blink& blink() const { return blink_; }
  uint8_t CurrentSpeaker() const { return current_speaker_; }

 private:
  void Speak(SpeakerCode code);
  void WaitOneRetrace();

  runtime::Runtime& runtime_;
  gfx::Graphics& graphics_;
  sound::MusicOutput& music_;
  const std::string& line_;
  const input::ControlMapping& controls_;
  Random& random_;
  uint8_t current_speaker_ = 0;
  Blink blink_;
  uint16_t wait_counter_ = 0;
};

}  // namespace intro
