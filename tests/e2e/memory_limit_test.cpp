// The demo under an address-space limit (RLIMIT_AS, what `ulimit -v`
// sets), at every limit from the least with which the program loads at all
// to the least with which it plays to its end: running out of memory ends
// with a line and a code of the program or the host, never by a signal
// (an uncaught std::bad_alloc aborts with 134); the temporary file goes,
// and a capture that was begun has its summary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/intro_folder.h"

namespace e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kStepKiB = 256;

struct LimitedRun {
  int exit_code = -1;
  int killed_by = 0;
  std::string err;
};

// Runs intro in `folder` with its address space limited to `limit_kib`.
LimitedRun RunLimited(const std::filesystem::path& folder, const std::vector<std::string>& argv,
                      uint64_t limit_kib) {
  const std::filesystem::path err_path = folder / ".limited-err";
  const test_support::ChildCommand command(
      argv, {{"INTRO_HOST", "headless"}, {"INTRO_CAPTURE", (folder / "capture").string()}});
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int quiet = ::open("/dev/null", O_WRONLY);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(quiet, 1);
    ::dup2(err, 2);
    const rlimit limit{limit_kib * kKiB, limit_kib * kKiB};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    command.Exec();
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  LimitedRun run;
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.killed_by = WTERMSIG(status);
  run.err = test_support::ReadText(err_path);
  std::filesystem::remove(err_path);
  return run;
}

// The least limit (a multiple of kStepKiB) in [low, high] at which
// `passes` holds, given that it holds at `high` and more.
template <typename Passes>
uint64_t LeastLimit(uint64_t low, uint64_t high, Passes&& passes) {
  while (low < high) {
    const uint64_t middle = (low + high) / 2 / kStepKiB * kStepKiB;
    if (middle <= low) break;
    if (passes(middle))
      high = middle;
    else
      low = middle;
  }
  return high;
}

TEST(MemoryLimit, RunningOutOfMemoryEndsWithALineAndACodeNeverASignal) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
  IntroFolder folder;
  folder.Kit({"demo", "."});
  const std::filesystem::path capture = folder.path() / "capture";
  const std::vector<std::string> run_argv{INTRO_BINARY, "-RUN"};
  const uint64_t high = 1024 * kKiB;  // 1 GiB: the demo plays to its end
  ASSERT_EQ(RunLimited(folder.path(), run_argv, high).exit_code, 0);
  const uint64_t loads = LeastLimit(kStepKiB, high, [&](uint64_t limit) {
    return RunLimited(folder.path(), {INTRO_BINARY, "--version"}, limit).exit_code == 0;
  });
  const uint64_t plays = LeastLimit(loads, high, [&](uint64_t limit) {
    std::filesystem::remove_all(capture);
    return RunLimited(folder.path(), run_argv, limit).exit_code == 0;
  });

  // The lines each ending may print, after the program's own.
  const std::string out_of_memory = "intro: out of memory: ";
  const std::string incomplete = "intro: the capture is incomplete: ";
  std::set<int> codes;
  for (uint64_t limit = loads; limit < plays; limit += kStepKiB) {
    SCOPED_TRACE(std::to_string(limit) + " KiB");
    std::filesystem::remove_all(capture);
    const LimitedRun run = RunLimited(folder.path(), run_argv, limit);
    codes.insert(run.exit_code);
    EXPECT_EQ(run.killed_by, 0) << run.err;
    switch (run.exit_code) {
      case 0:
        break;
      case 3:
        EXPECT_NE(run.err.find(incomplete), std::string::npos) << run.err;
        break;
      case 5:
        EXPECT_NE(run.err.find(out_of_memory), std::string::npos) << run.err;
        break;
      case 127:
        // The loader's own end, before the program: the limit is as low as
        // the one where it loaded, and a mapping's place varies.
        EXPECT_NE(run.err.find("error while loading shared libraries"), std::string::npos)
            << run.err;
        break;
      default:
        ADD_FAILURE() << "exit code " << run.exit_code << ": " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "intro.$$$"));
    if (std::filesystem::exists(capture)) {
      const Capture begun = IntroFolder::ReadCapture(capture);
      EXPECT_GE(begun.SummaryNumber("exit_code"), 0) << "a capture begun has its summary";
    }
  }
  EXPECT_GT(codes.size() - codes.count(0), 0u)
      << "the limits from " << loads << " to " << plays << " KiB ran out of memory";
}

}  // namespace
}  // namespace e2e
