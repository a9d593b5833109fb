#include "host/core/session.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "host/core/exit_codes.h"
#include "host/core/input_script.h"
#include "host/core/sound_card.h"
#include "host/core/text_rows.h"

namespace host {

namespace {

// Enough for the fronts to finish their work (a summary, a final picture)
// after the host ran out of memory.
constexpr size_t kReserveBytes = 1u << 20;

platform::MachineSettings MachineSettingsOf(const HostSettings& settings,
                                            const std::string& program_path,
                                            const std::vector<std::string>& parameters) {
  platform::MachineSettings machine;
  machine.folder = std::filesystem::current_path();
  machine.program_path = program_path;
  machine.parameters = parameters;
  machine.heap_kb = settings.heap_kb;
  machine.start_mode = settings.start_mode;
  return machine;
}

}  // namespace

Session::Session(const HostSettings& settings, const std::string& program_path,
                 const std::vector<std::string>& parameters)
    : settings_(settings),
      machine_(MachineSettingsOf(settings, program_path, parameters)),
      system_(machine_),
      input_(machine_),
      reserve_(new char[kReserveBytes]) {
  PlaceSoundBlaster(machine_, settings_.sound_blaster);
}

void Session::PaceWith(WallClock* clock) {
  if (clock && settings_.speed == HostSettings::Speed::kRealtime)
    pacer_ = std::make_unique<Pacer>(*clock);
  else
    pacer_.reset();
}

void Session::Connect() {
  // The devices the program finds: what the settings say, else what the
  // fronts have.
  FrontDevices offered;
  for (Front* front : fronts_) {
    offered.joystick = offered.joystick || front->devices().joystick;
    offered.pointer = offered.pointer || front->devices().pointer;
  }
  const InputDevices devices{Offered(settings_.devices.joystick, offered.joystick),
                             Offered(settings_.devices.mouse, offered.pointer)};
  ScheduleInput(machine_, devices, settings_.input);
  machine_.WatchHostStop(
      stop_.flag(), [this](int code) { system_.runtime.ExitProgram(static_cast<uint8_t>(code)); });
  system_.interpreter.SetLineObserver([this](std::string_view line) {
    for (Front* front : fronts_) front->OnScriptLine(line);
  });
  machine_.sound_blaster().SetAudioSink(
      [this](platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) {
        for (Front* front : fronts_) front->OnAudio(when, rate, bytes);
      });
  machine_.vga().SetRetraceObserver(
      [this](uint64_t count, platform::VirtualTime when) { OnRetrace(count, when); });
}

void Session::OnRetrace(uint64_t count, platform::VirtualTime when) {
  // A run without fronts (headless, no capture) has no one to show to.
  if (!fronts_.empty()) {
    const bool changed = screen_.Sample(machine_);
    for (Front* front : fronts_) front->OnFrame(screen_, changed, count, when);
  }
  if (pacer_) pacer_->WaitFor(when);
  for (Front* front : fronts_) front->TakeInput(input_, stop_);
  input_.Tick();
}

int Session::RunProgram() {
  try {
    const int exit_code = system_.Run();
    // What has played of a block still running at the end belongs to the
    // run, for every front.
    machine_.sound_blaster().FlushPlayed();
    return exit_code;
  } catch (const std::bad_alloc&) {
    // The program cannot go on; what the fronts need to finish comes from
    // the reserve.
    reserve_.reset();
    std::fputs("intro: out of memory: the host could not allocate what the run needs\n", stderr);
    return kOutOfMemoryExit;
  }
}

int Session::Run() {
  Connect();
  if (!fronts_.empty()) {
    screen_.Sample(machine_);
    for (Front* front : fronts_) front->OnStart(screen_);
  }
  RunEnd end;
  end.exit_code = RunProgram();
  machine_.dos().CloseAll();
  end.virtual_time = machine_.now();
  if (machine_.video_bios().InTextMode()) end.text_rows = NonBlankTextRows(machine_);
  screen_.Sample(machine_);
  for (Front* front : fronts_) front->OnRunEnd(end);
  // A stop asked after the run's end (a signal while the final screen is
  // held) ends the process with the stop's code.
  const bool stopped_in_run = stop_.requested();
  for (Front* front : fronts_) front->Hold(screen_, stop_);
  if (!stopped_in_run && stop_.requested()) return stop_.code();
  return end.exit_code;
}

}  // namespace host
