// The timer interrupt: channel 0 raised to 54 interrupts a second; on every
// one the joystick is polled and the controls rebuilt, and every third is
// passed on to the handler that was there before, which keeps the system's
// own time. The initialisation also detects and calibrates the joystick.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/vectors.h"

namespace runtime {
class Runtime;
}

namespace input {

class ControlMapping;

inline constexpr uint8_t kTimerVector = 0x08;
inline constexpr uint32_t kTimerInputClock = 1193180;  // 1234DCh counts a second
inline constexpr uint16_t kTickRate = 54;              // divisor 22095 (564Fh)
inline constexpr uint8_t kPassingOnPeriod = 3;
inline constexpr uint16_t kJoystickDetectionLimit = 2500;
inline constexpr uint16_t kSettlingMilliseconds = 100;

class Timer {
 public:
  Timer(runtime::Runtime& runtime, ControlMapping& controls)
      : runtime_(runtime), controls_(controls) {}

  // Channel 0 in mode 3 at 1193180 div `rate` (at least 19).
  void SetTimerRate(uint16_t rate);
  // Channel 0 in mode 2 with the divisor 65535.
  void ResetTimerRate();
  void InitTimer();
  void ShutdownTimer();
  // The interrupt 8 handler.
  void TimerHandler();

  uint8_t TickCount = 0;
  platform::InterruptHandler OldTimerVector;
  uint8_t JoystickDetected = 0;

 private:
  void DetectJoystick();

  runtime::Runtime& runtime_;
  ControlMapping& controls_;
  std::function<void()> saved_head_;
  bool speaker_off_done_ = false;  // the first interrupt switched the speaker off
};

}  // namespace input
