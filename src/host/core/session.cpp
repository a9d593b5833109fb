#include "host/core/session.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "host/core/exit_codes.h"
#include "host/core/input_script.h"
#include "host/core/sound_card.h"
#include "host/core/start_notes.h"
#include "host/core/text_rows.h"

namespace host {

namespace {

// Enough for the fronts to finish their work (a summary, a final picture)
// after the host ran out of memory.
constexpr size_t kReserveBytes = 1u << 20;

platform::MachineSettings MachineSettingsOf(const HostSettings& settings,
                                            const std::filesystem::path& folder,
                                            const std::string& program_path,
                                            const std::vector<std::string>& parameters) {
  platform::MachineSettings machine;
  machine.folder = folder;
  machine.program_path = program_path;
  machine.parameters = parameters;
  machine.heap_kb = settings.heap_kb;
  machine.start_mode = settings.start_mode;
  return machine;
}

}  // namespace

Session::Session(const HostSettings& settings, const std::string& program_path,
                 const std::vector<std::string>& parameters, const std::filesystem::path& folder)
    : settings_(settings),
      folder_(folder.empty() ? std::filesystem::current_path() : folder),
      machine_(MachineSettingsOf(settings, folder_, program_path, parameters)),
      system_(machine_),
      input_(machine_),
      reserve_(new char[kReserveBytes]) {
  PlaceSoundBlaster(machine_, settings_.sound_blaster);
  start_.line = settings_.start_line;
  live_ = !start_.line;
}

std::vector<std::string> Session::StartNotes() {
  return host::StartNotes(system_, folder_, settings_.sound_blaster);
}

void Session::PaceWith(WallClock* clock) {
  clock_ = clock && settings_.speed == HostSettings::Speed::kRealtime ? clock : nullptr;
  // A run from a script line is paced from the moment the fronts see it.
  if (clock_ && live_)
    pacer_ = std::make_unique<Pacer>(*clock_);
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
  // What the program writes to the console reaches the person through its
  // screen (and the text rows at the end), not as raw bytes as well.
  machine_.dos().SetConsoleSink({});
  machine_.WatchHostStop(
      stop_.flag(), [this](int code) { system_.runtime.ExitProgram(static_cast<uint8_t>(code)); });
  system_.driver.SetLineStartObserver([this](uint16_t number) { OnLineStart(number); });
  system_.interpreter.SetLineObserver([this](std::string_view line) {
    if (live_) {
      for (Front* front : fronts_) front->OnScriptLine(line);
    } else if (line_reached_) {
      started_lines_.emplace_back(line);
    }
  });
  machine_.sound_blaster().SetAudioSink(
      [this](platform::VirtualTime when, uint32_t rate, std::span<const uint8_t> bytes) {
        // Unheard before the start (GoLive hands over what has played by
        // then): the first byte a front gets began within a byte's time of
        // the start.
        if (!live_) return;
        for (Front* front : fronts_) front->OnAudio(when, rate, bytes);
      });
  machine_.vga().SetRetraceObserver(
      [this](uint64_t count, platform::VirtualTime when) { OnRetrace(count, when); });
}

void Session::OnLineStart(uint16_t number) {
  script_line_ = number;
  if (!live_ && number == *start_.line) line_reached_ = true;
}

void Session::GoLive(platform::VirtualTime when) {
  // What played before the start is not heard.
  machine_.sound_blaster().FlushPlayed();
  live_ = true;
  start_.at = when;
  if (clock_) pacer_ = std::make_unique<Pacer>(*clock_, when);
  screen_.Sample(machine_);
  for (Front* front : fronts_) front->OnStart(screen_, start_);
  // The start line, and those after it that began before this retrace.
  for (const std::string& line : started_lines_) {
    for (Front* front : fronts_) front->OnScriptLine(line);
  }
  started_lines_.clear();
}

void Session::OnRetrace(uint64_t count, platform::VirtualTime when) {
  if (!live_) {
    if (!line_reached_) {
      input_.Tick();
      return;
    }
    GoLive(when);
  }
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
    if (!live_) {
      // A run stopped on the way (a signal) did not run to its end.
      if (!stop_.requested()) {
        std::fprintf(stderr, "intro: %s:%u: this line is never reached; the run ends as it would\n",
                     intro::kScriptMember, unsigned{*start_.line});
      }
      GoLive(machine_.now());
    }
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
  if (live_ && !fronts_.empty()) {
    screen_.Sample(machine_);
    for (Front* front : fronts_) front->OnStart(screen_, start_);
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
