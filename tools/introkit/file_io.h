// Whole-file reading and writing. Outputs are written to a temporary file
// beside the target and renamed over it, so a failed command never leaves a
// half-written file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "console.h"

namespace introkit {

// The largest input of each kind, far above any real one: a larger file is
// refused before it is read. Members (and the pictures, image sets, fonts
// and texts that become members) as the player keeps them; banks as many of
// them as any intro needs; PNG pictures and configuration records by what
// the toolkit takes from them.
inline constexpr uint64_t kMaxMemberFileBytes = bank::kMaxExpandedBytes;
inline constexpr uint64_t kMaxBankFileBytes = uint64_t{1} << 30;
inline constexpr uint64_t kMaxConfigFileBytes = uint64_t{1} << 20;

// Whether a symbolic link as the file's last name is followed. A file the
// toolkit wrote itself is read without following one: a link put in its
// place must not bring another file's bytes in.
enum class Links { kFollow, kRefuse };

// The file's bytes; on failure nullopt and a message naming the file. Only a
// regular file is read (a FIFO or a device is refused without waiting on
// it), and only one of at most `max_bytes`.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error,
                                             uint64_t max_bytes = kMaxMemberFileBytes,
                                             Links links = Links::kFollow);

// The permission bits of a file (following links); 0777 when it has none to
// give, so that it narrows nothing.
uint32_t PermissionBits(const std::filesystem::path& path);

// The file's bytes for a command; on failure the message goes to the
// command's error stream and nullopt comes back.
std::optional<std::vector<uint8_t>> ReadInput(const std::filesystem::path& path, Console& console,
                                              uint64_t max_bytes = kMaxMemberFileBytes);

// Writes `bytes` as the whole file, atomically. False and a message naming
// the file on failure (the target is then unchanged). SIGINT, SIGTERM and
// SIGHUP wait while the temporary file exists, so that none is left behind.
// A symbolic link at `path` is replaced, never followed. The file gets the
// default mode (0666 less the umask).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error);

// For its lifetime, files written get no permission bit that `limit` lacks,
// so that what is made of a private source is as private. It narrows the
// process's umask: a file is never created wider and narrowed afterwards.
class ModeLimit {
 public:
  explicit ModeLimit(uint32_t limit);
  ~ModeLimit();
  ModeLimit(const ModeLimit&) = delete;
  ModeLimit& operator=(const ModeLimit&) = delete;

 private:
  uint32_t previous_;
};

}  // namespace introkit
