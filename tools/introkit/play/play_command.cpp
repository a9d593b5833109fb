#include "play/play_command.h"

#include <signal.h>

#include <ostream>

#include "intro/driver.h"
#include "play/changes.h"
#include "play/ending_signals.h"
#include "play/player_process.h"
#include "play/watch.h"
#include "project/build.h"

namespace introkit::play {

namespace {

// How long the files must stay quiet after a save before the build: an
// editor's save is a few writes and renames in a row.
constexpr std::chrono::milliseconds kSettle{30};

// What one play of the folder needs, found once.
struct Stage {
  std::filesystem::path folder;
  std::filesystem::path build;
  std::filesystem::path player;
  std::string script_name;  // as the check names the script's lines
  std::string title;        // the project, for the window's title
};

std::string ProjectTitle(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::weakly_canonical(folder, ec);
  const std::string name = (ec ? folder : full).filename().string();
  return name.empty() ? folder.string() : name;
}

// The build with its check, its problems on the command's messages: true
// when the player would play it.
bool Rebuild(const Stage& stage, Console& console) {
  std::ostream quiet(nullptr);
  Console builder{quiet, console.err};
  bool stops = false;
  const int built = project::BuildCommand(stage.folder, std::nullopt, true, builder, &stops);
  return built == kExitOk && !stops;
}

PlayerSettings SettingsFor(const Stage& stage, const PlayOptions& options,
                           std::optional<uint16_t> line) {
  PlayerSettings settings;
  settings["INTRO_HOST"] = options.headless ? "headless" : "sdl";
  settings["INTRO_START_LINE"] = line ? std::optional(std::to_string(*line)) : std::nullopt;
  std::optional<std::string> capture;
  if (options.capture) capture = std::filesystem::absolute(*options.capture).string();
  settings["INTRO_CAPTURE"] = capture;
  settings["INTRO_TITLE"] = stage.title;
  settings["INTRO_RESTARTS"] = options.watch ? std::optional<std::string>("1") : std::nullopt;
  return settings;
}

// A watched player that still runs plays again in its window; else a new
// one starts.
bool StartAt(PlayerProcess& player, const Stage& stage, const PlayOptions& options,
             std::optional<uint16_t> line, Console& console) {
  std::string error;
  if (!player.Restart(line) &&
      !player.Start(stage.player, stage.build, SettingsFor(stage, options, line), options.watch,
                    &error)) {
    console.err << error << "\n";
    return false;
  }
  if (line) console.err << stage.script_name << ":" << *line << ": playing from here\n";
  console.err.flush();
  return true;
}

int Watch(const Stage& stage, const PlayOptions& options, Console& console) {
  std::vector<std::filesystem::path> outputs{stage.build};
  if (options.capture) outputs.push_back(*options.capture);
  SourceWatch watch(stage.folder, outputs);
  if (!watch.ok()) {
    console.err << stage.folder.string() << ": cannot watch the folder\n";
    return kExitDataProblem;
  }
  PlayerProcess player;
  bool played = Rebuild(stage, console) && StartAt(player, stage, options, options.at, console);
  Members last = ReadBuild(stage.build);
  console.err.flush();
  while (watch.WaitForChange(kSettle)) {
    const bool built = Rebuild(stage, console);
    console.err.flush();
    // The members of every build, a failed one's too: the save that mends
    // a line plays from that line.
    Members now = ReadBuild(stage.build);
    // Until a first run plays, a good build plays from where it was asked.
    const std::optional<uint16_t> line = played ? FirstChangedLine(last, now) : options.at;
    last = std::move(now);
    // A build that fails keeps the last good run playing; a save that
    // changed nothing the player reads leaves it too.
    if (!built || (played && !line)) continue;
    played = StartAt(player, stage, options, line, console) || played;
  }
  return kExitOk;
}

}  // namespace

int PlayCommand(const std::filesystem::path& folder, const PlayOptions& options, Console& console) {
  std::string error;
  const auto player = FindPlayer(&error);
  if (!player) {
    console.err << error << "\n";
    return kExitDataProblem;
  }
  // intro.toml's problems come with the build's; a watch waits for the
  // save that mends them.
  std::ostream quiet(nullptr);
  Console silent{quiet, quiet};
  const auto project = project::ReadProject(folder, silent);
  const std::string script_name = project ? project::ScriptFileName(*project, folder)
                                          : (folder / intro::kScriptMember).string();
  const Stage stage{folder, folder / project::kDefaultOutName, *player, script_name,
                    ProjectTitle(folder)};
  if (options.watch) return Watch(stage, options, console);
  if (!Rebuild(stage, console)) return kExitDataProblem;
  // A signal that would end the command ends the player, through its own
  // exit path, and the command then ends with the player's code.
  EndingSignals signals(true);
  PlayerProcess process;
  if (!StartAt(process, stage, options, options.at, console)) return kExitDataProblem;
  while (process.Running()) {
    const int signal = signals.Next();
    if (signal != SIGCHLD) process.Signal(signal);
  }
  return process.Wait();
}

}  // namespace introkit::play
