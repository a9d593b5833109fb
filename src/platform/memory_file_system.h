// Files held in memory, found by DOS names like the real ones (an exact
// match first, else one ignoring letter case). For the tests and fuzzers:
// nothing touches the disk and nothing is left behind. A capacity stands for
// the free space of the disk; folders stand for names that are no files.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class MemoryFileSystem : public FileSystem {
 public:
  using Bytes = std::vector<uint8_t>;

  DosResult<FileId> OpenForReading(std::string_view name) override;
  DosResult<FileId> Create(std::string_view name, bool temporary) override;
  DosResult<size_t> Read(FileId file, std::span<uint8_t> buffer) override;
  DosResult<size_t> Write(FileId file, std::span<const uint8_t> buffer) override;
  DosResult<uint64_t> Seek(FileId file, int64_t offset, SeekOrigin origin) override;
  void Close(FileId file) override;
  DosResult<bool> Delete(std::string_view name) override;
  void RemoveTemporaries() override;

  // The test's side: files put in and looked at under their exact names.
  void Put(const std::string& name, Bytes bytes);
  void Put(const std::string& name, std::string_view text) {
    Put(name, Bytes(text.begin(), text.end()));
  }
  void AddFolder(const std::string& name) { folders_.insert(name); }
  std::optional<Bytes> Get(const std::string& name) const;
  bool Exists(const std::string& name) const { return files_.count(name) != 0; }
  size_t FileCount() const { return files_.size(); }
  // The bytes that all files together may hold; writes beyond are cut short.
  void SetCapacity(uint64_t bytes) { capacity_ = bytes; }
  size_t OpenCount() const { return open_.size(); }

 private:
  struct OpenFile {
    std::shared_ptr<Bytes> bytes;  // stays readable after the name is deleted
    uint64_t position = 0;
  };
  // The stored name for a DOS name, or none.
  std::optional<std::string> Resolve(std::string_view name) const;
  uint64_t UsedBytes() const;

  std::map<std::string, std::shared_ptr<Bytes>> files_;
  std::set<std::string> folders_;
  std::set<std::string> temporaries_;
  std::map<FileId, OpenFile> open_;
  FileId next_id_ = 1;
  uint64_t capacity_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace platform
