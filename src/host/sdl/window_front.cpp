/*
 * Runs one session's window, sound and input from the callbacks the session's front receives.
 * OnStart and OnFrame put the sampled picture in the window, and TakeInput pumps its events, which
 * come back at once through the listener methods OnClose, OnKey, OnMouse and OnScreenshot. Those
 * go to the session while running_ holds. OnRunEnd clears it, after which keys and closes only end
 * the waiting in Hold, and a close also makes Idle return false. The count of closes is never
 * reset, so one made during the run still counts afterwards.
 */
#include "host/sdl/window_front.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "host/core/exit_codes.h"
#include "intro/driver.h"
#include "media/screenshot.h"
#include "platform/machine.h"

namespace host {

namespace {

// How long the held text screen waits for events at a time: a stop asked
// meanwhile (a signal) is seen within this.
constexpr int kHoldWaitMs = 100;

}  // namespace

WindowFront::WindowFront(const HostSettings& settings, std::unique_ptr<Window> window,
                         Session& session)
    : settings_(settings.window), window_(std::move(window)), session_(session) {
  // The window has to look for a joystick before devices() is asked, since has_joystick() stays
  // false until OpenJoystick has run.
  if (settings.devices.joystick != Presence::kNone) window_->OpenJoystick();
}

FrontDevices WindowFront::devices() const { return {window_->has_joystick(), true}; }

// The sampler is kept by pointer for OnScreenshot, so it must stay alive for as long as window
// events can arrive.
void WindowFront::OnStart(const FrameSampler& screen, const RunStart&) {
  // What the card shows at power-on, at once: a window never stands empty
  // while the program starts.
  screen_ = &screen;
  window_->Show(screen.picture());
  if (settings_.title) ShowTitle();
}

void WindowFront::OnFrame(const FrameSampler& screen, bool changed, uint64_t,
                          platform::VirtualTime) {
  screen_ = &screen;
  if (changed) window_->Show(screen.picture());
  // Outside the test for a change, because the time in the title moves on while the picture stands
  // still.
  if (settings_.title) ShowTitle();
}

void WindowFront::ShowTitle() {
  // Virtual nanoseconds of the machine, not wall time: 125 s gives " - 2:05".
  const uint64_t seconds = session_.machine().now() / 1'000'000'000;
  std::string title = *settings_.title;
  if (session_.script_line() > 0)
    title +=
        std::string(" - ") + intro::kScriptMember + ":" + std::to_string(session_.script_line());
  char time[32];
  std::snprintf(time, sizeof time, " - %llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  title += time;
  // This is reached every frame, but the text changes about once a second; the window system is
  // only called then.
  if (title == title_) return;
  title_ = title;
  window_->SetTitle(title_);
}

void WindowFront::TakeInput(InputPath& input, StopRequest& stop) {
  window_->Pump(*this);
  // The pump itself may have found the display gone; the stop is then requested and no stick state
  // is passed on.
  if (EndedByLostDisplay(stop)) return;
  if (!window_->has_joystick()) return;
  const JoystickState state = window_->joystick();
  SticksState sticks;
  for (int i = 0; i < 4; ++i) {
    sticks.axes[i] = PositionOfSdlAxis(state.axes[i]);
    // Button i becomes bit i: the first and third held give 1 + 4 = 5.
    sticks.buttons |= state.buttons[i] ? 1 << i : 0;
  }
  input.Sticks(sticks);
}

void WindowFront::OnAudio(platform::VirtualTime when, uint32_t rate,
                          std::span<const uint8_t> bytes) {
  if (audio_failed_) return;
  std::string error;
  if (!audio_) audio_ = AudioOutput::Open(settings_.audio_queue_ms, &error);
  const Pacer* pacer = session_.pacer();
  // With a pacer, the block is due at the wall time of its virtual time. Without one it is due
  // now, so the lag measured is just the queue ahead of it.
  const auto due =
      pacer ? AudioOutput::Clock::time_point(std::chrono::nanoseconds(pacer->WallTimeOf(when)))
            : AudioOutput::Clock::now();
  if (!audio_ || !audio_->Play(bytes, rate, due, &error)) {
    // The run goes on without sound.
    std::fprintf(stderr, "intro: no sound (%s)\n", error.c_str());
    // Final for this front: later blocks are dropped at the top instead of trying the device and
    // printing again.
    audio_failed_ = true;
    audio_.reset();
  }
}

void WindowFront::OnRunEnd(RunEnd&) {
  running_ = false;
  if (settings_.stats_file) WriteStats();
}

// Expects OnRunEnd to have come first, since OnKey sets key_after_run_ only once running_ is
// false.
void WindowFront::Hold(const FrameSampler& screen, StopRequest& stop) {
  screen_ = &screen;
  window_->Show(screen.picture());
  if (!settings_.keep_text_window || screen.screen() != FrameSampler::Screen::kText || closes_ > 0)
    return;
  key_after_run_ = false;
  while (!key_after_run_ && closes_ == 0 && !stop.requested()) {
    window_->WaitEvents(*this, kHoldWaitMs);
    // A lost display sends no more events; the stop requested here is what ends the loop.
    EndedByLostDisplay(stop);
  }
}

bool WindowFront::EndedByLostDisplay(StopRequest& stop) {
  if (!window_->display_lost()) return false;
  // The loss is seen again on later calls, but the message and the stop request are made once.
  if (!display_loss_told_) {
    display_loss_told_ = true;
    std::fputs("intro: the window's display is gone; the run ends\n", stderr);
    stop.Request(kDisplayLostExit);
  }
  return true;
}

bool WindowFront::Idle(int timeout_ms) {
  window_->WaitEvents(*this, timeout_ms);
  return closes_ == 0 && !window_->display_lost();
}

// The audio lines are left out when no sound was played or the output failed, as audio_ is then
// empty.
void WindowFront::WriteStats() const {
  std::FILE* file = std::fopen(settings_.stats_file->c_str(), "w");
  if (!file) return;
  std::fprintf(file, "first_frame_ns %lld\n", static_cast<long long>(window_->first_show_time()));
  std::fprintf(file, "virtual_ms %llu\n",
               static_cast<unsigned long long>(session_.machine().now() /
                                               platform::kNanosecondsPerMillisecond));
  if (audio_) {
    std::fprintf(file, "audio_lag_least_ns %lld\naudio_lag_most_ns %lld\n",
                 static_cast<long long>(audio_->least_lag().count()),
                 static_cast<long long>(audio_->most_lag().count()));
  }
  std::fclose(file);
}

void WindowFront::OnClose() {
  ++closes_;
  if (!running_) return;
  // Escape goes down and stays down, so that whichever wait comes next sees
  // it, however long the program is busy before it.
  if (closes_ == 1)
    session_.input().HoldKey("Escape");
  else
    session_.stop().Request(kEarlyEndExit);
}

void WindowFront::OnScreenshot() {
  if (!screen_) return;
  const std::filesystem::path folder = settings_.screenshot_folder
                                           ? std::filesystem::path(*settings_.screenshot_folder)
                                           : std::filesystem::current_path();
  std::string error;
  if (const auto path = media::SaveScreenshot(screen_->picture(), folder, &error))
    std::fprintf(stderr, "intro: screenshot %s\n", path->c_str());
  else
    std::fprintf(stderr, "intro: no screenshot: %s\n", error.c_str());
}

void WindowFront::OnKey(uint8_t make, bool extended, bool pressed) {
  if (!running_) {
    if (pressed) key_after_run_ = true;
    return;
  }
  session_.input().Key(make, extended, pressed);
}

void WindowFront::OnMouse(double x, double y, uint8_t buttons) {
  if (running_) session_.input().Pointer(x, y, buttons);
}

}  // namespace host
