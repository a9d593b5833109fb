#include "host/run.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/capture.h"
#include "host/input_script.h"
#include "host/pacer.h"
#include "host/sound_card.h"
#include "host/signals.h"
#include "host/text_rows.h"
#include "host/window_host.h"
#include "intro/system.h"
#include "platform/machine.h"

namespace host {

namespace {
// The host could not do what its settings asked (as for a setting it refuses).
constexpr int kHostFailedExit = 2;
// The run ended, but its capture could not be written completely.
constexpr int kCaptureFailedExit = 3;
}  // namespace

int RunProgram(const HostSettings& settings, const std::string& program_path,
               const std::vector<std::string>& parameters) {
  platform::MachineSettings machine_settings;
  machine_settings.folder = std::filesystem::current_path();
  machine_settings.program_path = program_path;
  machine_settings.parameters = parameters;
  machine_settings.heap_kb = settings.heap_kb;
  machine_settings.start_mode = settings.start_mode;
  platform::Machine machine(machine_settings);
  PlaceSoundBlaster(machine, settings.sound_blaster);
  intro::System system(machine);
  ScheduleInput(machine, settings.devices, settings.input);
  // Before any window opens: SDL keeps signal handlers that are already there.
  SignalWatch signals;
  machine.WatchHostStop(signals.flag(), [&system](int signal) {
    system.runtime.ExitProgram(static_cast<uint8_t>(SignalWatch::ExitStatus(signal)));
  });

  std::unique_ptr<Capture> capture;
  if (settings.capture_folder) {
    capture = std::make_unique<Capture>(*settings.capture_folder, machine);
    if (!capture->failure().empty()) {
      std::fprintf(stderr, "intro: INTRO_CAPTURE: %s\n", capture->failure().c_str());
      return kHostFailedExit;
    }
    system.interpreter.SetLineObserver(
        [&capture](std::string_view line) { capture->OnScriptLine(line); });
  }
  std::unique_ptr<Pacer> pacer;
  if (settings.speed == HostSettings::Speed::kRealtime) pacer = std::make_unique<Pacer>();
  std::unique_ptr<WindowHost> window;
  if (settings.kind == HostSettings::Kind::kSdl) {
    std::string error;
    window = OpenWindowHost(settings.window, machine, system, pacer.get(), &error);
    if (!window && settings.kind_asked) {
      std::fprintf(stderr, "intro: no window (%s)\n", error.c_str());
      return kHostFailedExit;
    }
    if (!window) std::fprintf(stderr, "intro: no window (%s); running headless\n", error.c_str());
  }
  machine.sound_blaster().SetAudioSink(
      [&](platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) {
        if (capture) capture->OnAudio(when, rate, bytes);
        if (window) window->OnAudio(when, rate, bytes);
      });

  machine.vga().SetRetraceObserver([&](uint64_t count, platform::VirtualTime when) {
    if (capture) capture->OnRetrace(count, when);
    if (pacer) pacer->WaitFor(when);
    if (window) window->OnRetrace();
  });

  int code = system.Run();
  machine.dos().CloseAll();
  if (capture) {
    capture->Finish(static_cast<uint8_t>(code));
    if (!capture->failure().empty()) {
      std::fprintf(stderr, "intro: the capture is incomplete: %s\n", capture->failure().c_str());
      code = kCaptureFailedExit;
    }
  }
  if (machine.video_bios().InTextMode()) {
    const std::string rows = NonBlankTextRows(machine);
    std::fwrite(rows.data(), 1, rows.size(), stderr);
  }
  if (window) window->OnRunEnd();
  return code;
}

}  // namespace host
