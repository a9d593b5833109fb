/*
 * Turns file calls on DOS names into host system calls. Opening or creating resolves the name to a
 * host path and stores the descriptor in a table under a DOS handle; reads, writes, seeks and
 * closes look the handle up there, and an unknown one gives kDosInvalidHandle. Failed system calls
 * come back as DOS error numbers in the result. Paths of temporary files are remembered until they
 * are deleted by name or the clean-up unlinks them.
 */
#include "platform/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/video_bios.h"

namespace platform {

namespace {

constexpr uint16_t kFirstHandle = 5;  // 0 to 4 are the standard devices
constexpr size_t kMaxOpenFiles = 15;

// Folds the ASCII letters a to z only, so 'a' (97) becomes 'A' (65); other bytes must match
// exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

// Causes without a case of their own, such as EACCES or EEXIST, become kDosAccessDenied.
uint16_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:
      return kDosAccessDenied;
  }
}

}  // namespace

Dos::Dos(std::filesystem::path folder, std::string program_path,
         std::vector<std::string> parameters, VideoBios& video, InterruptVectors& vectors)
    : folder_(std::move(folder)),
      program_path_(std::move(program_path)),
      parameters_(std::move(parameters)),
      video_(video),
      vectors_(vectors),
      sink_([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
      }),
      error_sink_([](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
      }) {}

Dos::~Dos() { CloseAll(); }

// With two parameters, index 2 gives parameters_[1] and index 3 an empty string.
std::string Dos::Parameter(uint16_t index) const {
  if (index == 0) return program_path_;
  if (index > parameters_.size()) return {};
  return parameters_[index - 1];
}

std::filesystem::path Dos::Resolve(std::string_view name, bool* found) const {
  const std::filesystem::path exact = folder_ / std::string(name);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // found.
  if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    *found = true;
    return exact;
  }
  *found = false;
  // The scan compares single entry names, which cannot hold a slash, so it could not match such a
  // name.
  if (name.find('/') != std::string_view::npos) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (EqualIgnoringCase(entry.path().filename().string(), name)) {
      *found = true;
      return entry.path();
    }
  }
  // With *found still false, the path keeps the caller's spelling, which Create uses for the new
  // file.
  return exact;
}

// Takes the lowest free number from 5 up: with 5 and 7 open, the next file gets 6. Callers check
// kMaxOpenFiles before they open the descriptor.
DosResult<uint16_t> Dos::AddHandle(int fd) {
  uint16_t handle = kFirstHandle;
  while (files_.count(handle)) ++handle;
  files_[handle] = fd;
  return {handle, kDosOk};
}

DosResult<uint16_t> Dos::Open(std::string_view name) {
  if (files_.size() >= kMaxOpenFiles) return {0, kDosTooManyOpenFiles};
  bool found = false;
  const auto path = Resolve(name, &found);
  if (!found) return {0, kDosFileNotFound};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {0, ErrorFromErrno(errno)};
  struct stat info {};
  // A folder can be opened read-only on the host, so the type is checked on the descriptor itself.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {0, kDosAccessDenied};
  }
  return AddHandle(fd);
}

DosResult<uint16_t> Dos::Create(std::string_view name, bool temporary) {
  if (files_.size() >= kMaxOpenFiles) return {0, kDosTooManyOpenFiles};
  bool found = false;
  const auto path = Resolve(name, &found);
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (temporary) {
    // Whatever stands under the name is taken away and a new file made in
    // its place: truncating a symbolic link or a hard link would empty the
    // file it leads to, and a link left in place would be followed by the
    // later open for reading.
    struct stat existing {};
    // A folder under the name is left alone; the O_EXCL open below then fails and the caller gets
    // kDosAccessDenied.
    if (found && ::lstat(path.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
      ::unlink(path.c_str());
    }
    flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  }
  const int fd = ::open(path.c_str(), flags, temporary ? 0600 : 0644);
  if (fd < 0) return {0, ErrorFromErrno(errno)};
  if (temporary) {
    ::fchmod(fd, 0600);  // an existing file of that name keeps no wider access
    temporaries_.insert(path);
  }
  return AddHandle(fd);
}

DosResult<uint16_t> Dos::Read(uint16_t handle, std::span<uint8_t> buffer) {
  auto it = files_.find(handle);
  if (it == files_.end()) return {0, kDosInvalidHandle};
  size_t total = 0;
  // The count is returned in 16 bits, so a 70,000-byte buffer gets at most 65,535 bytes per call.
  const size_t want = std::min<size_t>(buffer.size(), 0xFFFF);
  while (total < want) {
    const ssize_t n = ::read(it->second, buffer.data() + total, want - total);
    if (n < 0 && errno == EINTR) continue;
    // Bytes that arrived before the failure are still counted in the value beside the error.
    if (n < 0) return {static_cast<uint16_t>(total), kDosAccessDenied};
    // The file's end is no error: the caller sees a short count, or 0, with kDosOk.
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return {static_cast<uint16_t>(total), kDosOk};
}

DosResult<uint16_t> Dos::Write(uint16_t handle, std::span<const uint8_t> buffer) {
  auto it = files_.find(handle);
  if (it == files_.end()) return {0, kDosInvalidHandle};
  size_t total = 0;
  const size_t want = std::min<size_t>(buffer.size(), 0xFFFF);
  while (total < want) {
    const ssize_t n = ::write(it->second, buffer.data() + total, want - total);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 also ends the loop, which could otherwise repeat without progress.
    if (n <= 0) return {static_cast<uint16_t>(total), kDosAccessDenied};
    total += static_cast<size_t>(n);
  }
  return {static_cast<uint16_t>(total), kDosOk};
}

DosResult<uint32_t> Dos::Seek(uint16_t handle, int32_t offset, Origin origin) {
  auto it = files_.find(handle);
  if (it == files_.end()) return {0, kDosInvalidHandle};
  const int whence = origin == Origin::kStart     ? SEEK_SET
                     : origin == Origin::kCurrent ? SEEK_CUR
                                                  : SEEK_END;
  const off_t position = ::lseek(it->second, offset, whence);
  // lseek refuses a position before the file's start, which ends up here.
  if (position < 0) return {0, kDosAccessDenied};
  return {static_cast<uint32_t>(position), kDosOk};
}

DosResult<bool> Dos::Close(uint16_t handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return {false, kDosInvalidHandle};
  ::close(it->second);
  files_.erase(it);
  return {true, kDosOk};
}

DosResult<bool> Dos::Delete(std::string_view name) {
  bool found = false;
  const auto path = Resolve(name, &found);
  if (!found) return {false, kDosFileNotFound};
  if (::unlink(path.c_str()) != 0) return {false, ErrorFromErrno(errno)};
  // Forgetting the path keeps CloseAll from unlinking a later file of the same name.
  temporaries_.erase(path);
  return {true, kDosOk};
}

void Dos::WriteConsole(std::string_view text) {
  for (char c : text) video_.Teletype(static_cast<uint8_t>(c));
  if (sink_) sink_(text);
}

// Both tables are emptied, so a second call does nothing; the destructor calls it again after
// Terminate.
void Dos::CloseAll() {
  for (const auto& [handle, fd] : files_) ::close(fd);
  files_.clear();
  for (const auto& path : temporaries_) ::unlink(path.c_str());
  temporaries_.clear();
}

void Dos::Terminate(uint8_t code) {
  // Runs before the throw, so files are closed and temporaries gone by the time ProcessExit is
  // caught.
  CloseAll();
  throw ProcessExit{code};
}

}  // namespace platform
