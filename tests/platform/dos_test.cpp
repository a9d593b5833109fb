// The DOS services over a real temporary folder: name lookup, errors, the
// temporary file and the command line.
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/test_machine.h"

namespace {

using platform::Dos;
using platform_test::TestMachine;

// Reads from the handle's current position, not from the start, in pieces of up to 64 bytes. An
// error ends the loop just as the end of the file does, so the caller gets whatever came before
// it.
std::string ReadAll(Dos& dos, uint16_t handle) {
  std::string text;
  uint8_t buffer[64];
  for (;;) {
    const auto got = dos.Read(handle, buffer);
    if (!got.ok() || got.value == 0) break;
    text.append(reinterpret_cast<char*>(buffer), got.value);
  }
  return text;
}

// Reads through the host's own file calls, past the DOS layer, so a test can check what is really
// on disk. A file that cannot be opened gives an empty string.
std::string HostText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A failed open comes back as text, so a comparison with the expected content fails and shows the
// error number. The handle is closed again, which lets callers check that none are left open.
std::string ContentOf(Dos& dos, std::string_view name) {
  const auto file = dos.Open(name);
  if (!file.ok()) return "error " + std::to_string(file.error);
  std::string text = ReadAll(dos, file.value);
  dos.Close(file.value);
  return text;
}

TEST(Dos, NamesAreFoundWhateverTheirCaseWithAnExactMatchFirst) {
  TestMachine m;
  m.folder.Write("Intro.-0", "bank");
  m.folder.Write("ABC", "upper");
  m.folder.Write("abc", "lower");
  auto& dos = m->dos();
  EXPECT_EQ(ContentOf(dos, "intro.-0"), "bank");
  EXPECT_EQ(ContentOf(dos, "INTRO.-0"), "bank");
  EXPECT_EQ(ContentOf(dos, "ABC"), "upper");
  EXPECT_EQ(ContentOf(dos, "abc"), "lower");
  // No file is spelt aBc and both others match it when case is ignored. Which one is found is left
  // open, so the test accepts either.
  const std::string either = ContentOf(dos, "aBc");
  EXPECT_TRUE(either == "upper" || either == "lower") << either;
  EXPECT_EQ(dos.OpenFileCount(), 0u);
}

TEST(Dos, OpenReportsDosErrorNumbers) {
  TestMachine m;
  std::filesystem::create_directory(m.folder / "SUB");
  auto& dos = m->dos();
  EXPECT_EQ(dos.Open("MISSING.DAT").error, platform::kDosFileNotFound);
  EXPECT_EQ(dos.Open("SUB").error, platform::kDosAccessDenied);
  EXPECT_EQ(dos.Delete("MISSING.DAT").error, platform::kDosFileNotFound);
  EXPECT_EQ(dos.Read(99, {}).error, platform::kDosInvalidHandle);
  EXPECT_EQ(dos.Close(99).error, platform::kDosInvalidHandle);
  EXPECT_EQ(dos.OpenFileCount(), 0u);

  m.folder.Write("F", "x");
  std::vector<uint16_t> handles;
  // Opens the same file until the handles run out. The bound of 100 ends the test if no limit is
  // ever reported.
  for (;;) {
    const auto file = dos.Open("F");
    if (!file.ok()) {
      EXPECT_EQ(file.error, platform::kDosTooManyOpenFiles);
      break;
    }
    handles.push_back(file.value);
    ASSERT_LT(handles.size(), 100u);
  }
  // DOS gives a process twenty handles by default and five of them are the standard devices, which
  // leaves fifteen.
  EXPECT_EQ(handles.size(), 15u);
  dos.CloseAll();
  EXPECT_EQ(dos.OpenFileCount(), 0u);
}

TEST(Dos, SeekReadAndWriteKeepOneFilePosition) {
  TestMachine m;
  auto& dos = m->dos();
  const auto out = dos.Create("DATA.BIN");
  ASSERT_TRUE(out.ok());
  const std::string text = "0123456789";
  EXPECT_EQ(
      dos.Write(out.value, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}).value, 10);
  dos.Close(out.value);
  const auto in = dos.Open("data.bin");
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(dos.Seek(in.value, 0, Dos::Origin::kEnd).value, 10u);
  EXPECT_EQ(dos.Seek(in.value, 4, Dos::Origin::kStart).value, 4u);
  // One step back from 4 is 3. The next seek would land on 3 - 20 = -17; it is refused and leaves
  // the position at 3, which is why the read starts at the digit 3.
  EXPECT_EQ(dos.Seek(in.value, -1, Dos::Origin::kCurrent).value, 3u);
  EXPECT_FALSE(dos.Seek(in.value, -20, Dos::Origin::kCurrent).ok());
  EXPECT_EQ(ReadAll(dos, in.value), "3456789");
}

TEST(Dos, TemporaryFileIsPrivateAndRemovedAtTheProcessEnd) {
  TestMachine m;
  // An old file with wider permissions is put in the way first. Merely emptying it would keep its
  // 0644 mode, so the 0600 check below shows that the file does not keep the old one's
  // permissions.
  m.folder.Write("INTRO.$$$", "stale content");
  ::chmod((m.folder / "INTRO.$$$").c_str(), 0644);
  auto& dos = m->dos();
  const auto temp = dos.Create("INTRO.$$$", /*temporary=*/true);
  ASSERT_TRUE(temp.ok());
  struct stat info {};
  // lstat looks at the entry itself, so a link left in place could not pass for a regular file.
  ASSERT_EQ(::lstat((m.folder / "INTRO.$$$").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);  // the old content is gone
  dos.CloseAll();
  EXPECT_FALSE(m.folder.Exists("INTRO.$$$"));

  // The same through the process end.
  ASSERT_TRUE(dos.Create("INTRO.$$$", true).ok());
  // Terminate does not return: it throws ProcessExit, and by then the handles are closed and the
  // temporary file is removed.
  EXPECT_THROW(dos.Terminate(7), platform::ProcessExit);
  EXPECT_FALSE(m.folder.Exists("INTRO.$$$"));
  EXPECT_EQ(dos.OpenFileCount(), 0u);
}

// Each case puts a link where the temporary file goes. Writing through a symbolic or hard link
// would change PRECIOUS, and writing through the dangling one would create NOWHERE. The lower-case
// case checks that the link is also noticed when its name matches only with case ignored.
TEST(Dos, TemporaryFileIsNeverWrittenThroughALink) {
  enum class Link { kSymbolic, kDangling, kHard, kLowerCaseSymbolic };
  for (Link link : {Link::kSymbolic, Link::kDangling, Link::kHard, Link::kLowerCaseSymbolic}) {
    SCOPED_TRACE(static_cast<int>(link));
    TestMachine m;
    m.folder.Write("PRECIOUS", "keep me");
    const auto target = m.folder / "PRECIOUS";
    const std::string name = link == Link::kLowerCaseSymbolic ? "intro.$$$" : "INTRO.$$$";
    const auto entry = m.folder / name;
    switch (link) {
      case Link::kSymbolic:
      case Link::kLowerCaseSymbolic:
        std::filesystem::create_symlink(target, entry);
        break;
      case Link::kDangling:
        std::filesystem::create_symlink(m.folder / "NOWHERE", entry);
        break;
      case Link::kHard:
        std::filesystem::create_hard_link(target, entry);
        break;
    }
    auto& dos = m->dos();
    const auto temp = dos.Create("INTRO.$$$", /*temporary=*/true);
    ASSERT_TRUE(temp.ok());
    const std::string data = "member";
    dos.Write(temp.value, {reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    // Closing the handle does not remove the file; it can still be opened and read by name until
    // CloseAll.
    dos.Close(temp.value);

    EXPECT_EQ(HostText(target), "keep me");
    EXPECT_FALSE(m.folder.Exists("NOWHERE"));
    // symlink_status does not follow links, so this proves the link itself was replaced. In the
    // lower-case case the new file is found under the old entry's spelling.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(entry)));
    EXPECT_EQ(ContentOf(dos, "INTRO.$$$"), "member");
    dos.CloseAll();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(entry)));
    EXPECT_EQ(HostText(target), "keep me");
  }
}

TEST(Dos, ParametersAreNumberedFromOneAfterTheProgramPath) {
  TestMachine m({"-run", "Two"});
  auto& dos = m->dos();
  // The count leaves out parameter 0, the program's path. An index past the last parameter gives
  // an empty string and no error.
  EXPECT_EQ(dos.ParameterCount(), 2);
  EXPECT_EQ(dos.Parameter(0), "C:\\GAME\\INTRO.EXE");
  EXPECT_EQ(dos.Parameter(1), "-run");
  EXPECT_EQ(dos.Parameter(2), "Two");
  EXPECT_EQ(dos.Parameter(3), "");
}

TEST(Dos, ConsoleOutputGoesToTheScreenAndTheSink) {
  TestMachine m;
  m->dos().WriteConsole("hi\r\n");
  EXPECT_EQ(m.console, "hi\r\n");
  // The i stands in row 0, column 1; the carriage return and line feed then take the cursor to row
  // 1.
  EXPECT_EQ(m->video_bios().TextCharacter(0, 1), 'i');
  EXPECT_EQ(m->video_bios().cursor_row(), 1);
}

}  // namespace

namespace {

TEST(DosVectors, SetVectorTakesOverAnInterruptAndGetVectorGivesTheOldHandlerBack) {
  TestMachine m;
  constexpr uint8_t kTimerVector = platform::Pic::kVectorBase + 0;
  auto& dos = m->dos();
  // Keeps the handler that was installed before, both to call it from the new one and to put it
  // back later.
  const platform::InterruptHandler bios = dos.GetVector(kTimerVector);
  ASSERT_TRUE(bios);
  int taken = 0;
  // The handler holds references to this test's locals, so it must be taken out of the vector
  // before they go. If it did not call bios, the tick count would stand still and the interrupt
  // would not be ended.
  dos.SetVector(kTimerVector, [&] {
    ++taken;
    bios();  // passes the tick on, which also ends the interrupt
  });
  m->AdvanceTo(m->now() + 200 * platform::kNanosecondsPerMillisecond);
  // A tick comes about every 54.9 ms, so 200 ms holds three, the third at about 165 ms.
  EXPECT_EQ(taken, 3);  // at 18.2 ticks a second
  EXPECT_EQ(m->BiosTickCount(), static_cast<uint32_t>(taken));
  dos.SetVector(kTimerVector, bios);
  m->AdvanceTo(m->now() + 200 * platform::kNanosecondsPerMillisecond);
  // After 400 ms in all, seven ticks have passed, the seventh at about 385 ms. The count runs on
  // from 3 without the test's handler, so no tick is lost in the exchange.
  EXPECT_EQ(m->BiosTickCount(), 7u);
}

}  // namespace
