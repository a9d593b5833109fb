#include "host/window_host.h"

#include <cstdio>
#include <vector>

#include "host/screenshot.h"
#include "intro/system.h"
#include "platform/machine.h"

namespace host {

namespace {

// What the window shows in a mode it has no picture for (the planar mode
// 12h, which the program only passes through).
const IndexedPicture& BlankPicture() {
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
      pacer_(pacer) {}

void WindowHost::OnAudio(platform::VirtualTime when, uint32_t rate,
                         std::span<const uint8_t> bytes) {
  if (audio_failed_) return;
  std::string error;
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
}

void WindowHost::ShowScreen() {
  const auto& bios = machine_.video_bios();
  if (bios.GetMode() == platform::VideoBios::kGraphicsMode) {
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
  ShowScreen();
  if (!settings_.keep_text_window || !machine_.video_bios().InTextMode() || closes_ > 0) return;
  key_after_run_ = false;
  while (!key_after_run_ && closes_ == 0) window_->WaitEvents(*this, kHoldWaitMs);
}

void WindowHost::OnClose() {
  ++closes_;
  if (!running_) return;
  // Until the keyboard reaches the program, every close ends the run.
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

void WindowHost::OnKey(uint8_t, bool, bool pressed) {
  if (!running_ && pressed) key_after_run_ = true;
}

void WindowHost::OnMouse(double, double, uint8_t) {}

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
