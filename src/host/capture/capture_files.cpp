/*
 * Puts a capture's files on disk, mostly through POSIX calls that expose partial writes, late
 * close errors and symbolic links. ClearFolder must run before a SummaryRoom is made, since it
 * deletes the reserve file by name. The room then stays open through the run until Commit renames
 * it or the destructor deletes it.
 */
#include "host/capture/capture_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace host::capture_files {

namespace {

namespace fs = std::filesystem;

// A frame's picture as FrameName makes it: at least six digits and ".png".
bool IsFrameName(const std::string& name) {
  constexpr std::string_view kExtension = ".png";
  // The shortest match has ten characters, as in 000001.png; the check also keeps the subtraction
  // below from wrapping.
  if (name.size() < 6 + kExtension.size()) return false;
  const size_t digits = name.size() - kExtension.size();
  if (name.compare(digits, kExtension.size(), kExtension) != 0) return false;
  for (size_t i = 0; i < digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// Removes `path` unless it is a folder (a link is removed itself).
bool RemoveFile(const fs::path& path, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return true;
  // remove returns false without an error when the file is already gone, which counts as success.
  if (fs::remove(path, ec) || !ec) return true;
  if (error) *error = "cannot remove " + path.string() + ": " + ec.message();
  return false;
}

bool WriteAll(int fd, const uint8_t* data, size_t size, off_t at) {
  while (size > 0) {
    // pwrite may take only part of the data, so the loop goes on from there. The explicit offset
    // lets Commit start again at 0 without seeking.
    const ssize_t done = ::pwrite(fd, data, size, at);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
    at += done;
  }
  return true;
}

// Reads errno, so call it before another system call can change it.
std::string SystemReason() { return std::strerror(errno); }

}  // namespace

std::string FrameName(size_t index) {
  char name[32];
  // Six digits are a minimum: frame 1000000 gets seven, which IsFrameName accepts.
  std::snprintf(name, sizeof name, "%s/%06zu.png", kFramesFolder, index);
  return name;
}

bool ClearFolder(const fs::path& folder, std::string* error) {
  for (const char* name : kFiles) {
    if (!RemoveFile(folder / name, error)) return false;
  }
  const fs::path frames = folder / kFramesFolder;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(frames, ec);
  // Without this test a linked frames/ would fail the folder test below and pass as absent.
  if (fs::is_symlink(status)) {
    if (error) *error = frames.string() + " is a symbolic link, not a folder";
    return false;
  }
  if (!fs::is_directory(status)) return true;
  for (fs::directory_iterator entry(frames, ec), end; !ec && entry != end; entry.increment(ec)) {
    if (IsFrameName(entry->path().filename().string()) && !RemoveFile(entry->path(), error))
      return false;
  }
  // A read error also ends the loop; ec tells it from the end of the folder.
  if (ec && error) *error = "cannot read " + frames.string() + ": " + ec.message();
  return !ec;
}

bool WriteWholeFile(const fs::path& path, std::span<const uint8_t> bytes, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = SystemReason();
    return false;
  }
  bool written = WriteAll(fd, bytes.data(), bytes.size(), 0);
  if (!written && error) *error = SystemReason();
  // A failed write may be reported only at close. An earlier reason is kept.
  if (::close(fd) != 0 && written) {
    written = false;
    if (error) *error = SystemReason();
  }
  if (!written) ::unlink(path.c_str());
  return written;
}

SummaryRoom::SummaryRoom(fs::path folder)
    : room_(folder / kSummaryReserve), summary_(folder / kSummary) {
  fd_ = ::open(room_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  // Written bytes, not a hole: a file system finds room for them now.
  const std::vector<uint8_t> spaces(kBytes, ' ');
  if (!WriteAll(fd_, spaces.data(), spaces.size(), 0)) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(room_.c_str());
  }
}

SummaryRoom::~SummaryRoom() {
  // Commit sets fd_ to -1 even when it fails, so only an uncommitted room is removed here.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(room_.c_str());
}

bool SummaryRoom::Commit(std::string_view text) {
  if (fd_ < 0) return false;
  // The truncation drops leftover padding: after 300 bytes of text, 3796 of the 4096 spaces.
  const bool written =
      WriteAll(fd_, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0) &&
      ::ftruncate(fd_, static_cast<off_t>(text.size())) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (written && closed && ::rename(room_.c_str(), summary_.c_str()) == 0) return true;
  ::unlink(room_.c_str());
  return false;
}

}  // namespace host::capture_files
