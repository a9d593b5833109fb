/*
 * Plays one complete run: builds a machine from the settings, attaches the optional capture, pacer
 * and window, runs the program and then winds down. During the run, sound and retraces come back
 * through two callbacks that pass them to whichever parts exist; a null pointer means that part is
 * off. The callbacks refer to RunProgram's own locals, so they are good only while that call
 * lasts.
 */
#include "host/run.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/capture.h"
#include "host/input_script.h"
#include "host/pacer.h"
#include "host/sound_card.h"
#include "host/window_host.h"
#include "intro/system.h"
#include "platform/machine.h"

namespace host {

std::string NonBlankTextRows(const platform::Machine& machine) {
  const auto& bios = machine.video_bios();
  std::string out;
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      // A zero cell counts as a space; otherwise a row of zeros would pass for text below.
      const uint8_t c = bios.TextCharacter(row, column);
      line += static_cast<char>(c == 0 ? ' ' : c);
    }
    const size_t end = line.find_last_not_of(' ');
    // Blank rows vanish instead of leaving an empty line, while leading spaces stay: "  OK" and 76
    // blanks become "  OK" and a newline.
    if (end == std::string::npos) continue;
    out += line.substr(0, end + 1) + "\n";
  }
  return out;
}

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

  // Capture, pacer and window are declared after the machine and the system, so they are destroyed
  // before them.
  std::unique_ptr<Capture> capture;
  if (settings.capture_folder) {
    capture = std::make_unique<Capture>(*settings.capture_folder, machine);
    system.interpreter.SetLineObserver(
        [&capture](std::string_view line) { capture->OnScriptLine(line); });
  }
  std::unique_ptr<Pacer> pacer;
  // The pacer takes its starting time when it is made, and must exist before the window, which is
  // lent the bare pointer (null at fast speed).
  if (settings.speed == HostSettings::Speed::kRealtime) pacer = std::make_unique<Pacer>();
  std::unique_ptr<WindowHost> window;
  if (settings.kind == HostSettings::Kind::kSdl)
    window = OpenWindowHost(settings.window, machine, system, pacer.get());
  machine.sound_blaster().SetAudioSink(
      [&](platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) {
        if (capture) capture->OnAudio(when, rate, bytes);
        if (window) window->OnAudio(when, rate, bytes);
      });

  machine.vga().SetRetraceObserver([&](uint64_t count, platform::VirtualTime when) {
    // The order matters: the capture gets the retrace before the pacer sleeps, and the window gets
    // it after, when its wall-clock time has come.
    if (capture) capture->OnRetrace(count, when);
    if (pacer) pacer->WaitFor(when);
    if (window) window->OnRetrace();
  });

  const int code = system.Run();
  machine.dos().CloseAll();
  // The capture gets the code's low eight bits, so 203 stays 203 but 256 would become 0; the
  // caller gets the whole int.
  if (capture) capture->Finish(static_cast<uint8_t>(code));
  if (machine.video_bios().InTextMode()) {
    const std::string rows = NonBlankTextRows(machine);
    std::fwrite(rows.data(), 1, rows.size(), stderr);
  }
  if (window) window->OnRunEnd();
  return code;
}

}  // namespace host
