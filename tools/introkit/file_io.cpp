/*
 * Reads whole files into memory and replaces files in a single step, on POSIX calls. Reading
 * checks the opened descriptor for type and size before it takes in any data. Writing fills a
 * temporary file beside the target and renames it over the target only when each step has
 * succeeded, with the usual termination signals held back meanwhile. The process's umask links the
 * parts: ModeLimit narrows it for a scope, and WriteFileAtomic applies it to the new file.
 */
#include "file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace introkit {

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path, std::string* error,
                                             uint64_t max_bytes, Links links) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = path.string() + ": " + why;
    return std::nullopt;
  };
  // Never waits in the open: a FIFO would block it until a writer came.
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0 && errno == ELOOP && links == Links::kRefuse)
    return fail("is a symbolic link, not a file of its own");
  if (fd < 0) return fail(std::string("cannot open (") + std::strerror(errno) + ")");
  struct stat info {};
  // Asking the descriptor rather than the path makes sure that the file checked is the one read.
  // If fstat fails, the zeroed info reads as "not a regular file".
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file");
  }
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > max_bytes) {
    ::close(fd);
    return fail(std::to_string(size) + " bytes is more than the " + std::to_string(max_bytes) +
                " that such a file can hold");
  }
  // One byte more than the size: a file that grows meanwhile is refused too.
  std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
  size_t done = 0;
  int failure = 0;
  // Ends when the buffer is full, at end of file or on an error. A short read just continues.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = errno;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (failure != 0) return fail(std::string("read error (") + std::strerror(failure) + ")");
  // This also refuses a file that reports size 0 but has content. A truly empty file yields an
  // empty vector, and one that shrank yields what was left.
  if (done > size) return fail("grew while it was read");
  bytes.resize(done);
  return bytes;
}

namespace {

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; they arrive, with
// their usual effect, once it ends.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

// Follows symbolic links. When stat fails the answer is 0777, which as a limit takes nothing away.
uint32_t PermissionBits(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0777;
  return static_cast<uint32_t>(info.st_mode & 0777);
}

// With limit 0640 and umask 022 the new umask is 022 | 0137 = 0137, so a file asked for as 0666
// gets 0640. The umask belongs to the whole process, so nested limits must end in reverse order.
ModeLimit::ModeLimit(uint32_t limit) {
  const mode_t previous = ::umask(0);
  previous_ = previous;
  ::umask(static_cast<mode_t>(previous | (~limit & 0777)));
}

ModeLimit::~ModeLimit() { ::umask(static_cast<mode_t>(previous_)); }

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     std::string* error) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary file shares the target's folder because rename cannot cross file systems.
  // mkstemp writes the final name into pattern, which rename and unlink then use.
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // Must precede mkstemp: a signal that ended the process before the rename or unlink would leave
  // the temporary file behind.
  const HeldSignals held;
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
    // A write that returns 0 counts as an I/O error, since retrying it could loop forever.
    if (n <= 0)
      failure = n < 0 ? errno : EIO;
    else
      done += static_cast<size_t>(n);
  }
  // mkstemp makes the file readable by its owner only; give it the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // Close can report a delayed write error, so it is checked before the rename, while the old file
  // is still intact.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(pattern.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(pattern.c_str());
    if (error) *error = path.string() + ": cannot write (" + std::strerror(failure) + ")";
  }
  const bool ok = failure == 0;
  return ok;
}

std::optional<std::vector<uint8_t>> ReadInput(const std::filesystem::path& path, Console& console,
                                              uint64_t max_bytes) {
  std::string error;
  auto bytes = ReadFile(path, &error, max_bytes);
  if (!bytes) console.err << error << "\n";
  return bytes;
}

}  // namespace introkit
