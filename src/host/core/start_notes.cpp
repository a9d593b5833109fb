/*
 * Gives at most one note, for the first obstacle found: missing switch, then missing bank, then no
 * sound card selected. Each check returns at once, so later ones can rely on earlier ones having
 * passed. An empty result means there is nothing to say. Files are looked up through the machine's
 * DOS, while the host folder only supplies the path shown in the text.
 */
#include "host/core/start_notes.h"

#include "gfx/display.h"
#include "intro/driver.h"
#include "intro/system.h"
#include "platform/machine.h"
#include "runtime/config.h"

namespace host {

namespace {

// Whether the program will find the file: through its own DOS, so the same
// name lookup decides.
bool ProgramFinds(platform::Dos& dos, const char* name) {
  // A successful open is closed again at once, so the check leaves no handle behind for the run.
  const auto file = dos.Open(name);
  if (file.ok()) dos.Close(file.value);
  return file.ok();
}

// Falls back to the folder as given when it cannot be made absolute; otherwise "a/../b" is
// shortened to end in "b" by text alone.
std::string Absolute(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(folder, error);
  return (error ? folder : path.lexically_normal()).string();
}

}  // namespace

std::vector<std::string> StartNotes(intro::System& system, const std::filesystem::path& folder,
                                    const SoundBlasterSetting& card) {
  // Without its switch the program ends at once, showing nothing.
  if (!system.runtime.HasSwitch(gfx::kRunSwitch))
    return {"start the intro with: intro -RUN [FOLDER] (intro --help says more)"};
  platform::Dos& dos = system.machine.dos();
  const std::string where = Absolute(folder);
  if (!ProgramFinds(dos, intro::kIntroBankName))
    return {std::string("no ") + intro::kIntroBankName + " in " + where +
            ": start intro in the intro's folder, or name it: intro -RUN FOLDER"};
  // With the card taken out on purpose, silence is expected and needs no note.
  if (card.kind == SoundBlasterSetting::Kind::kNone) return {};
  runtime::Config config;
  runtime::ScoreTable scores;
  runtime::LoadConfig(dos, config, scores);
  if (config.SoundBlaster()) return {};
  // Tells a missing record from one that is there but selects another device.
  if (!ProgramFinds(dos, runtime::kConfigFileName))
    return {std::string("no ") + runtime::kConfigFileName + " in " + where +
            ", so no sound card is selected and the intro plays without music (introkit cfg "
            "write TOVAK.CFG --SoundDevice 2 --SbPort 0x220 --SbIrq 5 selects one)"};
  return {std::string(runtime::kConfigFileName) + " selects no sound card (SoundDevice " +
          std::to_string(config.SoundDevice()) +
          "; 2 and 3 are a Sound Blaster), so the intro plays without music"};
}

}  // namespace host
