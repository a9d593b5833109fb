// A front: what one kind of host (the capture folder, the window, the web
// page) does with a run that the core drives. Each is told the same things
// in the same order; a front overrides only what its platform needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/core/frame_sampler.h"
#include "host/core/input_path.h"
#include "host/core/stop_request.h"
#include "platform/clock.h"

namespace host {

// The devices a front has for the program when the settings leave it open.
struct FrontDevices {
  bool joystick = false;
  bool pointer = false;
};

// Where the fronts' part of the run begins: at power-on, or (INTRO_START_LINE)
// at the first retrace after the script line began. The times and retrace
// numbers a front is given stay the machine's.
struct RunStart {
  std::optional<uint16_t> line;  // the script line asked for
  platform::VirtualTime at = 0;
};

// How the run ended, as the fronts see it one after another.
struct RunEnd {
  int exit_code = 0;      // a front that could not finish its work changes it
  std::string text_rows;  // the text screen's non-blank rows, for an end in text mode
  platform::VirtualTime virtual_time = 0;
};

class Front {
 public:
  virtual ~Front() = default;

  virtual FrontDevices devices() const { return {}; }
  // Before the fronts' part of the run, with what the card shows then (at
  // power-on in a run from the start).
  virtual void OnStart(const FrameSampler& /*screen*/, const RunStart& /*start*/) {}
  // At every retrace start, before the pacing: `changed` when what a
  // person sees differs from the last retrace.
  virtual void OnFrame(const FrameSampler& /*screen*/, bool /*changed*/, uint64_t /*retrace*/,
                       platform::VirtualTime /*when*/) {}
  // After the pacing: the person's events since the last retrace.
  virtual void TakeInput(InputPath& /*input*/, StopRequest& /*stop*/) {}
  // The bytes the card played, the first at virtual time `when`.
  virtual void OnAudio(platform::VirtualTime /*when*/, uint32_t /*rate*/,
                       std::span<const uint8_t> /*bytes*/) {}
  // At the start of every executed script line.
  virtual void OnScriptLine(std::string_view /*line*/) {}
  // The run is over (the machine is as the program left it).
  virtual void OnRunEnd(RunEnd& /*end*/) {}
  // After every front's OnRunEnd: a front that keeps the final screen up
  // for the person waits here, until they let it go or a stop is asked.
  virtual void Hold(const FrameSampler& /*screen*/, StopRequest& /*stop*/) {}
  // Between the runs of a host that plays again: the person's events for up
  // to `timeout_ms`; false once they have closed what shows the run.
  virtual bool Idle(int /*timeout_ms*/) { return true; }
};

}  // namespace host
