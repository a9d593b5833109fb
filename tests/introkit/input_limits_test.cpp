// introkit against hostile inputs: files that are no regular files, files
// beyond their format's limits, members that expand beyond their header,
// a bank written over its own inputs, and signals while an output is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <thread>

#include "file_io.h"
#include "introkit/kit_test.h"
#include "support/bank_builder.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test_support::TempFolder;

// Looks at the folder's top level only, which is where the signal test writes its output; a
// leftover in a subfolder would go unnoticed.
bool HasTemporaryFile(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  }
  return false;
}

TEST(InputLimits, FilesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  TempFolder folder;
  // Opening a FIFO for reading blocks until some process opens it for writing, and nothing here
  // does. A command that opened its input without looking at the file's type first would hang this
  // test instead of failing it.
  for (const char* name : {"fifo.-0", "fifo.pcx", "fifo.png", "fifo.cfg", "fifo.jft", "fifo.txt"})
    ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> commands = {
      {"bank", "list", "fifo.-0"},
      {"bank", "check", "fifo.-0"},
      {"bank", "pack", "out.-0", "fifo.txt"},
      {"pcx", "to-png", "fifo.pcx", "out.png"},
      {"pcx", "from-png", "fifo.png", "OUT.PCX"},
      {"cfg", "show", "fifo.cfg"},
      {"font", "to-png", "fifo.jft", "out.png"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1]);
    const auto run = Kit(folder, command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(folder.Exists("out.-0"));
}

TEST(InputLimits, FilesBeyondTheirFormatsLimitsAreRefusedUnread) {
  TempFolder folder;
  // Sparse files: their size is all there is to them.
  auto sparse = [&folder](const std::string& name, uint64_t size) {
    folder.Write(name, Bytes{});
    // truncate lengthens the empty file with a hole, so even the 1 GiB case costs almost no disk
    // space. The ASSERT returns from the lambda alone, not from the test.
    ASSERT_EQ(::truncate((folder / name).c_str(), static_cast<off_t>(size)), 0);
  };
  // Each size is one byte over its limit: 16777216 + 1 gives the 16777217 in the first message.
  // The messages spell the figures out, so a changed constant fails here until they are changed
  // too.
  sparse("HUGE.TXT", kMaxMemberFileBytes + 1);
  sparse("huge.-0", kMaxBankFileBytes + 1);
  sparse("HUGE.PCX", kMaxMemberFileBytes + 1);
  sparse("huge.cfg", kMaxConfigFileBytes + 1);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"bank", "pack", "out.-0", "HUGE.TXT"},
       "HUGE.TXT: 16777217 bytes is more than the 16777216"},
      {{"bank", "list", "huge.-0"}, "huge.-0: 1073741825 bytes is more than the 1073741824"},
      {{"pcx", "to-png", "HUGE.PCX", "out.png"}, "HUGE.PCX: 16777217 bytes is more than"},
      {{"cfg", "show", "huge.cfg"}, "huge.cfg: 1048577 bytes is more than the 1048576"},
  };
  for (const auto& [command, message] : cases) {
    SCOPED_TRACE(message);
    const auto run = Kit(folder, command);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(folder.Exists("out.-0"));
  EXPECT_FALSE(folder.Exists("out.png"));
}

TEST(InputLimits, ExtractKeepsNoMoreThanTheHeaderLikeThePlayer) {
  TempFolder folder;
  const Bytes text(5000, 'a');
  folder.Write("lying.-0", test_support::BankEntry("A.TXT", implode::Implode(text, {}), 100));
  const auto run = Kit(folder, {"bank", "extract", "lying.-0", "-C", "out"});
  // A member cut to its header's size still counts as a failure, so the exit code is 1 although
  // A.TXT is written.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("A.TXT: expands beyond its header's 100 bytes; the player keeps only "
                         "those; extracted as far as that"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder.Read("out/A.TXT"), Bytes(100, 'a'));
  const auto check = Kit(folder, {"bank", "check", "lying.-0"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_NE(check.err.find("expands beyond its header's 100 bytes"), std::string::npos)
      << check.err;
}

TEST(InputLimits, PackRefusesToWriteOverOneOfItsInputs) {
  TempFolder folder;
  folder.Write("A.TXT", std::string("first"));
  folder.Write("B.TXT", std::string("second"));
  // B.TXT is both the output and the second input. The refusal has to come before the output
  // replaces it, or its contents would be gone.
  const auto run = Kit(folder, {"bank", "pack", "B.TXT", "A.TXT", "B.TXT"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("B.TXT: is also one of the files to pack; it would be lost"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder.Read("B.TXT"), test_support::Bytes("second"));
}

TEST(InputLimits, AMissingInputIsReportedBeforeAnythingElseAboutIt) {
  TempFolder folder;
  // Its name is no member name either; the missing file comes first.
  const auto run = Kit(folder, {"bank", "pack", "out.-0", "no such name.txt"});
  EXPECT_EQ(run.exit_code, 1);
  // rfind with position 0 can match only at the start, so this asks that the message open the
  // error text, not just occur in it.
  EXPECT_EQ(run.err.rfind("no such name.txt: cannot open (No such file or directory)\n", 0), 0u)
      << run.err;
  EXPECT_EQ(run.err.find("member name"), std::string::npos) << run.err;
}

TEST(InputLimits, ASignalDuringAWriteLeavesNoTemporaryFile) {
  TempFolder folder;
  const Bytes data(8u << 20, 0x5A);
  // A child that writes for as long as it lives; it is ended at varying
  // points of its writes.
  for (int attempt = 0; attempt < 12; ++attempt) {
    // The child never leaves its loop, so it cannot go on to run the rest of the test; only a
    // signal ends it.
    const pid_t child = ::fork();
    if (child == 0) {
      for (;;) WriteFileAtomic(folder / "OUT.BIN", data, nullptr);
    }
    // The waits grow from 10 ms to 10 + 11 * 7 = 87 ms, and the signals take turns, so each of the
    // three is tried four times.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 + attempt * 7));
    ::kill(child, attempt % 3 == 0 ? SIGINT : attempt % 3 == 1 ? SIGTERM : SIGHUP);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has to die of the signal itself: a clean-up that ended in a normal exit would fail
    // here. Because waitpid has already returned, a temporary file found below is a true leftover
    // and not one still being written.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(HasTemporaryFile(folder.path())) << "attempt " << attempt;
  }
}

}  // namespace
}  // namespace introkit
