/*
 * Takes over the timer interrupt and drives the input from it. InitTimer saves the old vector,
 * installs TimerHandler, raises the rate and then looks for a joystick; from then on each
 * interrupt refreshes the controls. ShutdownTimer puts the vector, the rate and the shutdown
 * chain's head back.
 */
#include "input/timer.h"

#include "input/controls.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace input {

namespace {

constexpr uint16_t kChannel0 = 0x40;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint8_t kSquareWaveMode = 0x36;     // channel 0, low then high byte, mode 3
constexpr uint8_t kRateGeneratorMode = 0x34;  // channel 0, low then high byte, mode 2
constexpr uint16_t kPortB = 0x61;
constexpr uint8_t kSpeakerGateBits = 0x03;
constexpr uint16_t kPicCommand = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;

}  // namespace

void Timer::SetTimerRate(uint16_t rate) {
  platform::Machine& machine = runtime_.machine;
  // The quotient must fit in 16 bits: a rate of 18 would give 66287, which does not, and a rate of
  // 0 would divide by zero.
  const auto divisor = static_cast<uint16_t>(kTimerInputClock / rate);
  machine.Out8(kTimerControl, kSquareWaveMode);
  // The mode byte announces low byte first, so 564Fh goes out as 4Fh, then 56h.
  machine.Out8(kChannel0, static_cast<uint8_t>(divisor));
  machine.Out8(kChannel0, static_cast<uint8_t>(divisor >> 8));
}

void Timer::ResetTimerRate() {
  platform::Machine& machine = runtime_.machine;
  // Divisor 65535 brings the rate back to about 18.2 interrupts a second.
  machine.Out8(kTimerControl, kRateGeneratorMode);
  machine.Out8(kChannel0, 0xFF);
  machine.Out8(kChannel0, 0xFF);
}

void Timer::TimerHandler() {
  platform::Machine& machine = runtime_.machine;
  ++TickCount;
  if (JoystickDetected == 1) controls_.PollJoystick();
  controls_.UpdateControls();
  if (!speaker_off_done_) {  // the first interrupt switches the speaker off
    speaker_off_done_ = true;
    // Clears only the two speaker bits; the rest of port B is written back as read.
    machine.Out8(kPortB, machine.In8(kPortB) & static_cast<uint8_t>(~kSpeakerGateBits));
  }
  // The previous handler ends the interrupt itself.
  if (TickCount % kPassingOnPeriod == 0 && OldTimerVector) {
    // One call in three at 54 interrupts a second gives the old handler about 18 a second, close
    // to its usual rate.
    OldTimerVector();
  } else {
    // Without this the interrupt controller would hold back further timer interrupts.
    machine.Out8(kPicCommand, kEndOfInterrupt);
  }
}

void Timer::InitTimer() {
  platform::Dos& dos = runtime_.machine.dos();
  saved_head_ = runtime_.chain.RegisterShutdown([this] { ShutdownTimer(); });
  // Must be read before the new vector is set, or TimerHandler would end up calling itself.
  OldTimerVector = dos.GetVector(kTimerVector);
  speaker_off_done_ = false;
  dos.SetVector(kTimerVector, [this] { TimerHandler(); });
  SetTimerRate(kTickRate);
  DetectJoystick();
}

void Timer::DetectJoystick() {
  platform::Machine& machine = runtime_.machine;
  controls_.ReadJoystick();
  // An axis that never times out counts to 15536, far above the limit of 2500, and one such axis
  // is enough to report no joystick.
  if (controls_.JoystickX > kJoystickDetectionLimit ||
      controls_.JoystickY > kJoystickDetectionLimit) {
    JoystickDetected = 0;
    runtime_.config.SetJoystickPresent(0);
    return;
  }
  JoystickDetected = 1;
  runtime_.config.SetJoystickPresent(1);
  // The settling wait: the clock runs on, and with it the timer interrupt.
  machine.AdvanceTo(machine.now() + kSettlingMilliseconds * platform::kNanosecondsPerMillisecond);
  controls_.CalibrateJoystick();
}

void Timer::ShutdownTimer() {
  runtime_.machine.dos().SetVector(kTimerVector, OldTimerVector);
  ResetTimerRate();
  runtime_.chain.SetHead(saved_head_);
}

}  // namespace input
