#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace introkit {

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path,
                                             std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = path.string() + ": is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path.string() + ": cannot open (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    if (error) *error = path.string() + ": read error";
    return std::nullopt;
  }
  return bytes;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = path.string() + ": cannot create (" + std::strerror(errno) + ")";
    return false;
  }
  size_t done = 0;
  int failure = 0;  // errno of the step that failed
  while (failure == 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      failure = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  // mkstemp makes the file readable by its owner only; give it the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(pattern.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(pattern.c_str());
    if (error) *error = path.string() + ": cannot write (" + std::strerror(failure) + ")";
  }
  const bool ok = failure == 0;
  return ok;
}

std::optional<std::vector<uint8_t>> ReadInput(const std::filesystem::path& path, Console& console) {
  std::string error;
  auto bytes = ReadFile(path, &error);
  if (!bytes) console.err << error << "\n";
  return bytes;
}

}  // namespace introkit
