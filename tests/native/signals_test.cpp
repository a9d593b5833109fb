// The signal watch and the machine's stop point: a signal is only recorded
// by its handler as a stop request, and the run takes it at the next point
// where interrupts are taken (whether they are enabled or not), once.
#include "host/native/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "platform/machine.h"

namespace {

TEST(SignalWatch, RecordsTheFirstSignalAndPutsThePreviousHandlersBack) {
  struct sigaction before {};
  sigaction(SIGHUP, nullptr, &before);
  {
    host::StopRequest stop;
    host::SignalWatch watch(stop);
    EXPECT_FALSE(stop.requested());
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_EQ(stop.code(), 143) << "the first signal's status, 128 + 15";
  }
  struct sigaction after {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A process that plays again keeps one watch for all its runs: the signal
// is kept for the runs after it, even when the run it came in was stopping
// for another reason.
TEST(SignalWatch, KeepsTheSignalForTheRunsThatFollow) {
  host::SignalWatch watch;
  host::StopRequest restarted;
  watch.Serve(restarted);
  restarted.Request(138);
  std::raise(SIGTERM);
  watch.Unserve();
  EXPECT_EQ(restarted.code(), 138) << "the first request wins";
  EXPECT_EQ(watch.ended(), 143);

  host::StopRequest next;
  watch.Serve(next);
  EXPECT_EQ(next.code(), 143) << "the next run stops as it starts";
}

TEST(SignalWatch, ASignalBetweenRunsStopsTheNextOne) {
  host::SignalWatch watch;
  EXPECT_EQ(watch.ended(), 0);
  std::raise(SIGHUP);
  EXPECT_EQ(watch.ended(), 129);
  host::StopRequest next;
  watch.Serve(next);
  EXPECT_EQ(next.code(), 129);
}

// As introkit starts the player: the signal comes before the handlers are
// in place, held, and the watch takes it as it starts.
TEST(SignalWatch, TakesASignalHeldUntilItStarts) {
  sigset_t term, before;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &before);
  std::raise(SIGTERM);
  {
    host::SignalWatch watch;
    EXPECT_EQ(watch.ended(), 143);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

TEST(SignalWatch, ASignalRightAfterTheFirstIsTheSameRequest) {
  host::StopRequest stop;
  host::SignalWatch watch(stop);
  // Two in a row, as a supervisor or a terminal may send them: the process
  // lives on and the run ends through its exit path.
  std::raise(SIGTERM);
  std::raise(SIGTERM);
  std::raise(SIGINT);
  EXPECT_EQ(stop.code(), 143);
  EXPECT_EQ(watch.ended(), 143);
}

TEST(SignalWatch, ASignalASecondAfterTheFirstEndsTheProcessAtOnce) {
  const pid_t child = ::fork();
  if (child == 0) {
    host::StopRequest stop;
    host::SignalWatch watch(stop);
    std::raise(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::raise(SIGINT);
    ::_exit(stop.code() == 130 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(HostStop, RunsOnceAtTheNextPortAccessEvenWithInterruptsDisabled) {
  platform::Machine machine(platform::MachineSettings{});
  volatile std::sig_atomic_t flag = 0;
  std::vector<int> stops;
  machine.WatchHostStop(&flag, [&stops](int value) { stops.push_back(value); });
  machine.In8(0x3DA);
  EXPECT_TRUE(stops.empty());
  machine.Cli();
  flag = SIGHUP;
  machine.In8(0x3DA);
  machine.Out8(0x20, 0x20);
  EXPECT_EQ(stops, std::vector<int>{SIGHUP});
}

}  // namespace
