// One run of the program under the host: the machine from the settings,
// the card in its place, the scripted input, and the fronts that show,
// play, record and take the person's input. The session owns the rules
// every host shares: what a frame is (FrameSampler), how input reaches the
// machine (InputPath), the pacing (Pacer) and the early end (StopRequest).
#pragma once

#include <memory>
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
  // The program's path and parameters as the host's command line gave them.
  Session(const HostSettings& settings, const std::string& program_path,
          const std::vector<std::string>& parameters);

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
  // None in a fast run.
  const Pacer* pacer() const { return pacer_.get(); }

 private:
  void Connect();
  // The program's run; its exit code, or the host's when memory ran out.
  int RunProgram();
  void OnRetrace(uint64_t count, platform::VirtualTime when);

  HostSettings settings_;
  platform::Machine machine_;
  intro::System system_;
  StopRequest stop_;
  InputPath input_;
  FrameSampler screen_;
  std::unique_ptr<Pacer> pacer_;
  std::vector<Front*> fronts_;
  std::unique_ptr<char[]> reserve_;  // let go when the host runs out of memory
};

}  // namespace host
