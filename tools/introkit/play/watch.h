// The files an intro folder is made from, watched with inotify: the folder
// and every folder below it, but for what the player writes (the build, a
// capture) and hidden folders (an editor's own). Works on any Linux file system, since it only
// needs the folder's events; a save by rename (as most editors save) counts.
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include "play/ending_signals.h"

namespace introkit::play {

class SourceWatch {
 public:
  // Watches `folder` and its subfolders, leaving the `outputs` out.
  SourceWatch(const std::filesystem::path& folder,
              const std::vector<std::filesystem::path>& outputs);
  ~SourceWatch();
  SourceWatch(const SourceWatch&) = delete;
  SourceWatch& operator=(const SourceWatch&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Waits until a file changed and then stayed quiet for `settle` (an
  // editor writes a file in a few steps): true. False when a signal asked
  // the command to end (SIGINT, SIGTERM, SIGHUP, which the watch takes).
  bool WaitForChange(std::chrono::milliseconds settle);

 private:
  void AddFolders();
  // Reads the waiting events; whether any named a file or folder.
  bool Drain();

  std::filesystem::path folder_;
  std::vector<std::filesystem::path> outputs_;  // as full paths
  EndingSignals signals_;
  int fd_ = -1;
};

}  // namespace introkit::play
