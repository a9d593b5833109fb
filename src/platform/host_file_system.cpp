#include "platform/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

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

// Keeps a descriptor only when it is a regular file. The open itself never
// blocks (O_NONBLOCK): a FIFO or a device under the name would otherwise
// wait for a writer for ever.
DosResult<FileSystem::FileId> RegularOnly(int fd) {
  if (fd < 0) return {-1, ErrorFromErrno(errno)};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return {-1, kDosAccessDenied};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return {fd, kDosOk};
}

}  // namespace

HostFileSystem::~HostFileSystem() {
  RemoveTemporaries();
  if (claim_ >= 0) ::close(claim_);
}

bool HostFileSystem::ClaimFolder() {
  if (claim_ >= 0) return true;
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // the create that follows reports the folder's own problem
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return !taken;  // a folder that cannot be locked at all is not claimed by another run
  }
  claim_ = fd;
  return true;
}

std::filesystem::path HostFileSystem::Resolve(std::string_view name, bool* found) const {
  const std::filesystem::path exact = folder_ / std::string(name);
  std::error_code ec;
  if (std::filesystem::symlink_status(exact, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    *found = true;
    return exact;
  }
  *found = false;
  if (name.find('/') != std::string_view::npos) return exact;
  // The folder is read with readdir: the standard library's directory
  // iterator makes each entry's path inside a noexcept function, so running
  // out of memory there would end the process instead of reaching the host.
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return exact;
  std::filesystem::path match = exact;
  while (const dirent* entry = ::readdir(dir)) {
    if (EqualIgnoringCase(entry->d_name, name)) {
      match = folder_ / entry->d_name;
      *found = true;
      break;
    }
  }
  ::closedir(dir);
  return match;
}

DosResult<FileSystem::FileId> HostFileSystem::OpenForReading(std::string_view name) {
  bool found = false;
  const auto path = Resolve(name, &found);
  if (!found) return {-1, kDosFileNotFound};
  return RegularOnly(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

DosResult<FileSystem::FileId> HostFileSystem::Create(std::string_view name, bool temporary) {
  bool found = false;
  const auto path = Resolve(name, &found);
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC;
  if (temporary) {
    if (!ClaimFolder()) return {-1, kDosSharingViolation};
    // Whatever stands under the name is taken away and a new file made in
    // its place: truncating a symbolic link or a hard link would empty the
    // file it leads to, and a link left in place would be followed by the
    // later open for reading.
    struct stat existing {};
    if (found && ::lstat(path.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
      ::unlink(path.c_str());
    }
    flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  }
  const auto file = RegularOnly(::open(path.c_str(), flags, temporary ? 0600 : 0644));
  if (file.ok() && temporary) {
    ::fchmod(file.value, 0600);  // an existing file of that name keeps no wider access
    temporaries_.insert(path);
  }
  return file;
}

DosResult<size_t> HostFileSystem::Read(FileId file, std::span<uint8_t> buffer) {
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::read(file, buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {total, kDosAccessDenied};
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  return {total, kDosOk};
}

DosResult<size_t> HostFileSystem::Write(FileId file, std::span<const uint8_t> buffer) {
  size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::write(file, buffer.data() + total, buffer.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ENOSPC) break;  // DOS: a disk that is full writes less
    if (n <= 0) return {total, kDosAccessDenied};
    total += static_cast<size_t>(n);
  }
  return {total, kDosOk};
}

DosResult<uint64_t> HostFileSystem::Seek(FileId file, int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::kStart     ? SEEK_SET
                     : origin == SeekOrigin::kCurrent ? SEEK_CUR
                                                      : SEEK_END;
  const off_t position = ::lseek(file, static_cast<off_t>(offset), whence);
  if (position < 0) return {0, kDosAccessDenied};
  return {static_cast<uint64_t>(position), kDosOk};
}

void HostFileSystem::Close(FileId file) { ::close(file); }

DosResult<bool> HostFileSystem::Delete(std::string_view name) {
  bool found = false;
  const auto path = Resolve(name, &found);
  if (!found) return {false, kDosFileNotFound};
  if (::unlink(path.c_str()) != 0) return {false, ErrorFromErrno(errno)};
  temporaries_.erase(path);
  return {true, kDosOk};
}

void HostFileSystem::RemoveTemporaries() {
  for (const auto& path : temporaries_) ::unlink(path.c_str());
  temporaries_.clear();
}

}  // namespace platform
