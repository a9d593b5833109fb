// The entry point of the player in a web page. The page writes the intro's
// files into the current folder of the in-memory file system and sets the
// host settings as environment variables before it calls main.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/input_script.h"
#include "host/settings.h"
#include "host/sound_card.h"
#include "host/text_rows.h"
#include "host/web/web_bridge.h"
#include "host/web/web_host.h"
#include "intro/system.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  std::string error;
  host::HostSettings settings = host::SettingsFromEnvironment(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "intro: %s\n", error.c_str());
    host::web::RunEnded(2, 0, error.c_str(), 0);
    return 2;
  }
  platform::MachineSettings machine_settings;
  machine_settings.folder = std::filesystem::current_path();
  machine_settings.program_path = "INTRO.EXE";
  machine_settings.parameters.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  machine_settings.heap_kb = settings.heap_kb;
  machine_settings.start_mode = settings.start_mode;
  platform::Machine machine(machine_settings);
  intro::System system(machine);

  host::PlaceSoundBlaster(machine, settings.sound_blaster);
  host::ScheduleInput(machine, settings.devices, settings.input);
  host::web::WebHost web(settings, machine);
  // The test mode plays without sound, as fast as it can.
  if (settings.speed == host::HostSettings::Speed::kRealtime) {
    machine.sound_blaster().SetAudioSink(
        [](platform::VirtualTime first, uint32_t rate, std::span<const uint8_t> bytes) {
          host::web::QueueAudio(bytes.data(), bytes.size(), rate,
                                static_cast<double>(first) / platform::kNanosecondsPerMillisecond);
        });
  }
  machine.vga().SetRetraceObserver(
      [&web](uint64_t, platform::VirtualTime when) { web.OnRetrace(when); });

  const int code = system.Run();
  machine.dos().CloseAll();
  const std::string rows =
      machine.video_bios().InTextMode() ? host::NonBlankTextRows(machine) : std::string();
  host::web::RunEnded(code, web.frame_count(), rows.c_str(),
                      static_cast<double>(machine.now()) / platform::kNanosecondsPerMillisecond);
  return code;
}
