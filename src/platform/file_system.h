// The files that the model PC's DOS works on: the real files of the
// program's folder for the player, or files held in memory for the tests and
// fuzzers that want neither a disk nor files left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// DOS error numbers.
enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosSharingViolation = 32,
};

template <typename T>
struct DosResult {
  T value{};
  uint16_t error = kDosOk;  // the carry flag and AX of a failed call
  bool ok() const { return error == kDosOk; }
};

enum class SeekOrigin : uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

class FileSystem {
 public:
  using FileId = int;
  virtual ~FileSystem() = default;

  // An existing regular file, for reading. A name that stands for anything
  // else (a folder, a FIFO, a device) is a file that cannot be opened: it is
  // never waited on.
  virtual DosResult<FileId> OpenForReading(std::string_view name) = 0;
  // Creates or truncates a regular file for writing. A temporary file is
  // made anew in place of whatever stands under its name (never following a
  // link), readable by its owner only, and removed by RemoveTemporaries.
  // The first temporary file claims the folder for this run until its end:
  // while another run holds it, no temporary file is made there
  // (kDosSharingViolation), so that two runs never share one.
  virtual DosResult<FileId> Create(std::string_view name, bool temporary) = 0;
  // Short counts only at the file's end (reads) or when the disk is full (writes).
  virtual DosResult<size_t> Read(FileId file, std::span<uint8_t> buffer) = 0;
  virtual DosResult<size_t> Write(FileId file, std::span<const uint8_t> buffer) = 0;
  // The new position from the file's start; a position before it is refused.
  virtual DosResult<uint64_t> Seek(FileId file, int64_t offset, SeekOrigin origin) = 0;
  virtual void Close(FileId file) = 0;
  virtual DosResult<bool> Delete(std::string_view name) = 0;
  // The temporary files that are still there.
  virtual void RemoveTemporaries() = 0;
};

}  // namespace platform
