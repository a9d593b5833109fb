// The real files of one folder of the host, found by DOS names: an entry
// that matches exactly, else one that matches ignoring letter case.
#pragma once

#include <filesystem>
#include <set>

#include "platform/file_system.h"

namespace platform {

class HostFileSystem : public FileSystem {
 public:
  explicit HostFileSystem(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~HostFileSystem() override;

  DosResult<FileId> OpenForReading(std::string_view name) override;
  DosResult<FileId> Create(std::string_view name, bool temporary) override;
  DosResult<size_t> Read(FileId file, std::span<uint8_t> buffer) override;
  DosResult<size_t> Write(FileId file, std::span<const uint8_t> buffer) override;
  DosResult<uint64_t> Seek(FileId file, int64_t offset, SeekOrigin origin) override;
  void Close(FileId file) override;
  DosResult<bool> Delete(std::string_view name) override;
  void RemoveTemporaries() override;

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path Resolve(std::string_view name, bool* found) const;
  bool ClaimFolder();

  std::filesystem::path folder_;
  std::set<std::filesystem::path> temporaries_;
  // The folder, open with an exclusive lock while this run holds it (-1
  // before the first temporary file). The system lets go of the lock when
  // the process ends in any way, so a killed run leaves no stale claim.
  int claim_ = -1;
};

}  // namespace platform
