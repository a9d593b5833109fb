/*
 * Connects the model PC to a window for the length of a run and, if wanted, a while after it. At a
 * retrace OnRetrace shows the screen, lets the window deliver its events to this object, then
 * sends the key releases that are due and the joystick's state. Key and mouse events reach the
 * machine only while running_ is set; after the run, a key press or a close just ends the hold on
 * the text screen. Sound takes its own path, from OnAudio to an output opened on first use.
 */
#include "host/window_host.h"

#include <cstdio>
#include <vector>

#include "host/key_names.h"
#include "host/screenshot.h"
#include "intro/system.h"
#include "platform/machine.h"

namespace host {

namespace {

// What the window shows in a mode it has no picture for (the planar mode
// 12h, which the program only passes through).
const IndexedPicture& BlankPicture() {
  // One black palette entry and pixels that are all index 0. Being static, they are built once and
  // the returned reference stays valid.
  static const std::vector<uint8_t> pixels(size_t{GraphicsImage::kWidth} * GraphicsImage::kHeight);
  static const std::array<png::Rgb, 1> black{};
  static const IndexedPicture picture{GraphicsImage::kWidth, GraphicsImage::kHeight, pixels, black};
  return picture;
}

// How long the text screen's hold waits for events at a time.
constexpr int kHoldWaitMs = 500;

}  // namespace

WindowHost::WindowHost(const WindowSettings& settings, std::unique_ptr<Window> window,
                       platform::Machine& machine, intro::System& system, const Pacer* pacer)
    : settings_(settings),
      window_(std::move(window)),
      machine_(machine),
      system_(system),
      pacer_(pacer) {
  // The devices the scripted input set up, as the window offers them: the
  // joystick when one was connected at start, the mouse always, unless a
  // setting says otherwise.
  const bool joystick = settings_.joystick == Presence::kPresent ||
                        (settings_.joystick == Presence::kAuto && window_->has_joystick());
  machine_.game_port().SetPresent(joystick);
  machine_.mouse().SetPresent(settings_.mouse != Presence::kNone);
}

void WindowHost::OnAudio(platform::VirtualTime when, uint32_t rate,
                         std::span<const uint8_t> bytes) {
  if (audio_failed_) return;
  std::string error;
  // Opened with the first bytes, so a run that plays nothing never opens an audio device. After a
  // failure audio_failed_ stops further attempts, and the message appears once.
  if (!audio_) audio_ = AudioOutput::Open(settings_.audio_queue_ms, &error);
  const auto due = pacer_ ? pacer_->WallTimeOf(when) : AudioOutput::Clock::now();
  if (!audio_ || !audio_->Play(bytes, rate, due, &error)) {
    // The run goes on without sound.
    std::fprintf(stderr, "intro: no sound (%s)\n", error.c_str());
    audio_failed_ = true;
    audio_.reset();
  }
}

void WindowHost::OnRetrace() {
  ShowScreen();
  window_->Pump(*this);
  ReleaseHeldKeys();
  // A port set absent gets nothing from a real joystick, and without a joystick the port's state
  // is not overwritten from here.
  if (window_->has_joystick() && machine_.game_port().present()) PassJoystick();
}

void WindowHost::PassJoystick() {
  const JoystickState state = window_->joystick();
  // Maps -32768 to 0.0 and 32767 to 1.0; a centred 0 gives just over 0.5.
  auto position = [](int16_t axis) { return (axis + 32768.0) / 65535.0; };
  auto& port = machine_.game_port();
  port.SetStick(0, position(state.axes[0]), position(state.axes[1]));
  port.SetStick(1, position(state.axes[2]), position(state.axes[3]));
  uint8_t buttons = 0;
  for (int i = 0; i < 4; ++i) buttons |= state.buttons[i] ? 1 << i : 0;
  port.SetButtons(buttons);
}

void WindowHost::ShowScreen() {
  const auto& bios = machine_.video_bios();
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
    // Update must stand first: if the test of shown_ came first, a change of mode would skip it
    // and show the picture from before the change.
    if (graphics_.Update(machine_.vga()) || shown_ != Shown::kGraphics) {
      window_->Show(graphics_.picture());
      shown_ = Shown::kGraphics;
    }
  } else if (bios.InTextMode()) {
    if (text_.Update(bios) || shown_ != Shown::kText) {
      window_->Show(text_.picture());
      shown_ = Shown::kText;
    }
  } else if (shown_ != Shown::kBlank) {
    window_->Show(BlankPicture());
    shown_ = Shown::kBlank;
  }
}

// Follows what the window last showed, not the machine's present mode, so a screenshot matches
// what the person sees.
IndexedPicture WindowHost::CurrentPicture() const {
  switch (shown_) {
    case Shown::kGraphics:
      return graphics_.picture();
    case Shown::kText:
      return text_.picture();
    default:
      return BlankPicture();
  }
}

void WindowHost::OnRunEnd() {
  running_ = false;
  // Shows once more what the program drew after the last retrace.
  ShowScreen();
  if (!settings_.keep_text_window || !machine_.video_bios().InTextMode() || closes_ > 0) return;
  key_after_run_ = false;
  while (!key_after_run_ && closes_ == 0) window_->WaitEvents(*this, kHoldWaitMs);
}

// The first close asks the program to end by pressing Escape, the second ends it with
// kEarlyEndExit. After the run a close is only counted, which ends the hold in OnRunEnd. The
// Escape bypasses held_keys_, so ReleaseHeldKeys never lets it go.
void WindowHost::OnClose() {
  ++closes_;
  if (!running_) return;
  if (closes_ == 1) {
    // Escape goes down and stays down, so that whichever wait comes next
    // sees it, however long the program is busy before it.
    if (const auto escape = FindKey("Escape"))
      machine_.keyboard().KeyEvent(KeyBytes(*escape, true));
    return;
  }
  system_.runtime.ExitProgram(kEarlyEndExit);
}

void WindowHost::OnScreenshot() {
  const std::filesystem::path folder = settings_.screenshot_folder
                                           ? std::filesystem::path(*settings_.screenshot_folder)
                                           : std::filesystem::current_path();
  std::string error;
  if (const auto path = SaveScreenshot(CurrentPicture(), folder, &error))
    std::fprintf(stderr, "intro: screenshot %s\n", path->c_str());
  else
    std::fprintf(stderr, "intro: no screenshot: %s\n", error.c_str());
}

void WindowHost::OnKey(uint8_t make, bool extended, bool pressed) {
  if (!running_) {
    if (pressed) key_after_run_ = true;
    return;
  }
  if (make == 0) return;
  // Bit 8 keeps an extended key apart from the plain key with the same code: 48h is stored as 048h
  // or 148h.
  const uint16_t id = make | (extended ? 0x100 : 0);
  if (pressed) {
    // A repeated press restarts the key's time and cancels a release still waiting.
    held_keys_[id] = HeldKey{machine_.now(), false};
  } else if (auto held = held_keys_.find(id); held != held_keys_.end()) {
    held->second.released = true;
    return;  // ReleaseHeldKeys sends it when its time has come
  }
  // Reached by presses, and by the release of a key with no recorded press, which goes out at
  // once.
  machine_.keyboard().KeyEvent(KeyBytes(make, extended, pressed));
}

// Keeps a key down for at least kShortestPress of the machine's time, so that a quick tap, pressed
// and released within one Pump, is not over before the program can see it. Erasing returns the
// next entry, so only the skipping branch advances the iterator.
void WindowHost::ReleaseHeldKeys() {
  for (auto it = held_keys_.begin(); it != held_keys_.end();) {
    if (!it->second.released || machine_.now() < it->second.down_at + kShortestPress) {
      ++it;
      continue;
    }
    machine_.keyboard().KeyEvent(KeyBytes(it->first & 0xFF, it->first & 0x100, false));
    it = held_keys_.erase(it);
  }
}

void WindowHost::OnMouse(double x, double y, uint8_t buttons) {
  auto& mouse = machine_.mouse();
  if (!running_ || !mouse.present()) return;
  // The pointer's place over the picture, in the range the program set.
  auto scaled = [](double fraction, uint16_t minimum, uint16_t maximum) {
    // The 0.5 rounds to the nearest whole number, as the cast cuts off the fraction: in a range of
    // 0 to 639, 0.5 gives 320 and 1.0 gives 639.
    return static_cast<int>(minimum + fraction * (maximum - minimum) + 0.5);
  };
  mouse.Update(scaled(x, mouse.min_x(), mouse.max_x()), scaled(y, mouse.min_y(), mouse.max_y()),
               buttons);
}

// Returns null when no window opens, so the caller must be ready to go on without one. `pacer` may
// be null; sound is then due as soon as it arrives.
std::unique_ptr<WindowHost> OpenWindowHost(const WindowSettings& settings,
                                           platform::Machine& machine, intro::System& system,
                                           const Pacer* pacer) {
  std::string error;
  std::unique_ptr<Window> window = Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "intro: no window (%s); running headless\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<WindowHost>(settings, std::move(window), machine, system, pacer);
}

}  // namespace host
