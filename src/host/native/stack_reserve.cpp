#include "host/native/stack_reserve.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace host {

namespace {

// About three times what the deepest run has needed.
constexpr size_t kStackReserve = 512u << 10;
constexpr size_t kPage = 4096;

// Whether the address space left under RLIMIT_AS holds `bytes` more. Read
// without the heap: it may be all but gone.
bool AddressSpaceHolds(uint64_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char text[64];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return true;
  text[n] = '\0';
  const uint64_t used = std::strtoull(text, nullptr, 10) * uint64_t(::sysconf(_SC_PAGESIZE));
  return used + bytes <= limit.rlim_cur;
}

[[gnu::noinline]] void TouchStack() {
  char room[kStackReserve];
  for (size_t at = 0; at < kStackReserve; at += kPage) {
    room[at] = 0;
    // Kept: each page is really written, so the stack really grows.
    asm volatile("" : : "r"(room + at) : "memory");
  }
}

}  // namespace

bool ReserveStack() {
  if (!AddressSpaceHolds(kStackReserve)) return false;
  TouchStack();
  return true;
}

}  // namespace host
