// One run of the program under the host: the machine from the settings,
// the card in its place, the scripted input, and the fronts that show,
// play, record and take the person's input. The session owns the rules
// every host shares: what a frame is (FrameSampler), how input reaches the
// machine (InputPath), the pacing (Pacer) and the early end (StopRequest).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/front.h"
#include "host/core/pacer.h"
#include "host/core/settings.h"
#include "intro/system.h"
#include "platform/machine.h"

namespace host {

class Session {
 public:
  // The program's path and parameters as the host's command line gave
  // them, and its folder (none: the current folder).
  Session(const HostSettings& settings, const std::string& program_path,
          const std::vector<std::string>& parameters, const std::filesystem::path& folder = {});

  // The lines for the person who started the run, before it starts
  // (start_notes.h).
  std::vector<std::string> StartNotes();

  // A real-time run keeps in step with this clock (none: as fast as it goes).
  void PaceWith(WallClock* clock);
  // Fronts are told in the order they were added; they outlive the run.
  void Add(Front& front) { fronts_.push_back(&front); }

  // Runs the program to its end; returns its exit code (or the code of a
  // stop asked while a front held the final screen).
  int Run();

  platform::Machine& machine() { return machine_; }
  StopRequest& stop() { return stop_; }
  InputPath& input() { return input_; }
  // None in a fast run, and before the fronts' part of the run.
  const Pacer* pacer() const { return pacer_.get(); }
  // The number of the script line playing (from 1); 0 before the first.
  uint16_t script_line() const { return script_line_; }

 private:
  void Connect();
  // The program's run; its exit code, or the host's when memory ran out.
  int RunProgram();
  void OnLineStart(uint16_t number);
  void OnRetrace(uint64_t count, platform::VirtualTime when);
  // The fronts take the run up here.
  void GoLive(platform::VirtualTime when);

  HostSettings settings_;
  std::filesystem::path folder_;
  platform::Machine machine_;
  intro::System system_;
  StopRequest stop_;
  InputPath input_;
  FrameSampler screen_;
  WallClock* clock_ = nullptr;
  std::unique_ptr<Pacer> pacer_;
  std::vector<Front*> fronts_;
  RunStart start_;
  bool live_ = true;                        // the fronts see the run
  bool line_reached_ = false;               // the start line began; live from the next retrace
  std::vector<std::string> started_lines_;  // begun between the start line and going live
  uint16_t script_line_ = 0;
  std::unique_ptr<char[]> reserve_;  // let go when the host runs out of memory
};

}  // namespace host
