#include "play/watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace introkit::play {

namespace {

constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;

bool Hidden(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

}  // namespace

SourceWatch::SourceWatch(const std::filesystem::path& folder,
                         const std::vector<std::filesystem::path>& outputs)
    : folder_(folder) {
  for (const std::filesystem::path& output : outputs) {
    std::error_code ec;
    outputs_.push_back(std::filesystem::weakly_canonical(output, ec));
  }
  fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd_ >= 0) AddFolders();
}

SourceWatch::~SourceWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void SourceWatch::AddFolders() {
  std::error_code ec;
  auto add = [&](const std::filesystem::path& path) {
    // A folder watched already keeps its watch.
    ::inotify_add_watch(fd_, path.c_str(), kEvents | IN_ONLYDIR);
  };
  add(folder_);
  std::filesystem::recursive_directory_iterator it(folder_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Links are not followed: a folder is watched once, and never outside.
    if (!it->is_directory(ec) || it->is_symlink(ec)) continue;
    std::error_code full_ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(it->path(), full_ec);
    if (Hidden(it->path()) || std::find(outputs_.begin(), outputs_.end(), full) != outputs_.end()) {
      it.disable_recursion_pending();
      continue;
    }
    add(it->path());
  }
}

bool SourceWatch::Drain() {
  bool any = false;
  alignas(inotify_event) std::array<char, 16384> buffer;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      if (event->len > 0 && event->name[0] != '.') any = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return any;
}

bool SourceWatch::WaitForChange(std::chrono::milliseconds settle) {
  bool changed = false;
  for (;;) {
    std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {signals_.fd(), POLLIN, 0}}};
    const int timeout = changed ? static_cast<int>(settle.count()) : -1;
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) continue;
    // Taken, so that it does not end the command when it is let through.
    if ((fds[1].revents & POLLIN) && signals_.Take()) return false;
    if (ready == 0) break;  // quiet for `settle` after a change
    changed = Drain() || changed;
  }
  // New folders (an animation's frames) are watched from now on.
  AddFolders();
  return true;
}

}  // namespace introkit::play
