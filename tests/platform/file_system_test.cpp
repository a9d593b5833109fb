// The two file systems under DOS: names that stand for no regular file on
// the disk (a FIFO, a device, a folder) are never waited on and cannot be
// opened; the files in memory behave as the disk's do, with a disk that can
// fill up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "platform/test_machine.h"
#include "support/temp_folder.h"

namespace {

using platform::Dos;
using platform::MemoryFileSystem;
using platform_test::TestMachine;

struct SpecialFile {
  const char* kind;
  std::function<void(const std::filesystem::path&)> make;
};

const std::vector<SpecialFile>& SpecialFiles() {
  static const std::vector<SpecialFile> files = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to a device",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"socket",
       [](const std::filesystem::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         p.string().copy(address.sun_path, sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
  };
  return files;
}

TEST(SpecialFiles, AreFilesThatCannotBeOpenedAndNeverBlock) {
  for (const SpecialFile& special : SpecialFiles()) {
    SCOPED_TRACE(special.kind);
    TestMachine m;
    for (const char* name : {"intro.-0", "TOVAK.CFG", "TOVAK.TOP"}) special.make(m.folder / name);
    Dos& dos = m->dos();
    for (const char* name : {"intro.-0", "tovak.cfg", "TOVAK.TOP"}) {
      const auto file = dos.Open(name);
      EXPECT_FALSE(file.ok()) << name;
      EXPECT_EQ(file.error, platform::kDosAccessDenied) << name;
    }
    // Nor are they written to as a plain file would be.
    EXPECT_FALSE(dos.Create("intro.-0").ok());
    EXPECT_EQ(dos.OpenFileCount(), 0u);
  }
}

TEST(MemoryFiles, NamesAreFoundAsOnTheDiskAndFilesReadLikeThem) {
  MemoryFileSystem files;
  files.Put("Intro.-0", "bank");
  files.Put("ABC", "upper");
  files.Put("abc", "lower");
  auto read_all = [&files](std::string_view name) -> std::string {
    const auto file = files.OpenForReading(name);
    if (!file.ok()) return "error " + std::to_string(file.error);
    uint8_t buffer[16];
    const auto got = files.Read(file.value, buffer);
    files.Close(file.value);
    return std::string(buffer, buffer + got.value);
  };
  EXPECT_EQ(read_all("INTRO.-0"), "bank");
  EXPECT_EQ(read_all("ABC"), "upper");
  EXPECT_EQ(read_all("abc"), "lower");
  EXPECT_EQ(read_all("missing"), "error 2");
  files.AddFolder("SUB");
  EXPECT_EQ(read_all("sub"), "error 5");
  EXPECT_FALSE(files.Create("SUB", false).ok());
  EXPECT_EQ(files.OpenCount(), 0u);
}

TEST(MemoryFiles, SeeksReadsAndDeletionAsOnTheDisk) {
  MemoryFileSystem files;
  files.Put("F", "0123456789");
  const auto f = files.OpenForReading("F").value;
  EXPECT_EQ(files.Seek(f, 0, platform::SeekOrigin::kEnd).value, 10u);
  EXPECT_EQ(files.Seek(f, 4, platform::SeekOrigin::kStart).value, 4u);
  EXPECT_EQ(files.Seek(f, -1, platform::SeekOrigin::kCurrent).value, 3u);
  EXPECT_FALSE(files.Seek(f, -20, platform::SeekOrigin::kCurrent).ok());
  // A deleted file stays readable through a handle that is still open.
  EXPECT_TRUE(files.Delete("f").ok());
  EXPECT_FALSE(files.Exists("F"));
  uint8_t buffer[4];
  EXPECT_EQ(files.Read(f, buffer).value, 4u);
  EXPECT_EQ(std::string(buffer, buffer + 4), "3456");
  EXPECT_EQ(files.Seek(f, 100, platform::SeekOrigin::kStart).value, 100u);
  EXPECT_EQ(files.Read(f, buffer).value, 0u);
  EXPECT_EQ(files.Delete("F").error, platform::kDosFileNotFound);
}

TEST(MemoryFiles, AFullDiskTakesWhatFitsAndTemporariesGoAtTheEnd) {
  MemoryFileSystem files;
  files.Put("OLD", "12345");
  files.SetCapacity(8);
  const auto t = files.Create("T.$$$", /*temporary=*/true).value;
  const uint8_t data[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  const auto put = files.Write(t, data);
  EXPECT_TRUE(put.ok());  // as DOS: no error, a short count
  EXPECT_EQ(put.value, 3u);
  EXPECT_EQ(files.Write(t, data).value, 0u);
  files.Close(t);
  EXPECT_EQ(files.Get("T.$$$").value(), (MemoryFileSystem::Bytes{'a', 'b', 'c'}));
  files.RemoveTemporaries();
  EXPECT_FALSE(files.Exists("T.$$$"));
  EXPECT_TRUE(files.Exists("OLD"));
}

TEST(MemoryFiles, AMachineOverThemLeavesNothingOnTheDisk) {
  test_support::TempFolder folder;
  auto files = std::make_shared<MemoryFileSystem>();
  platform::MachineSettings settings;
  settings.folder = folder.path();
  settings.files = files;
  {
    platform::Machine machine(settings);
    const auto t = machine.dos().Create("INTRO.$$$", /*temporary=*/true);
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(files->Exists("INTRO.$$$"));
  }
  EXPECT_FALSE(files->Exists("INTRO.$$$"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace

namespace {

TEST(HostFiles, TheFirstTemporaryFileClaimsTheFolderUntilTheRunEnds) {
  test_support::TempFolder folder;
  std::vector<uint8_t> byte{1};
  auto first = std::make_unique<platform::HostFileSystem>(folder.path());
  const auto made = first->Create("INTRO.$$$", /*temporary=*/true);
  ASSERT_TRUE(made.ok());
  first->Write(made.value, byte);
  first->Close(made.value);

  // A second run in the same folder makes no temporary file, under any name,
  // and leaves the first run's file as it is; ordinary files it may still write.
  platform::HostFileSystem second(folder.path());
  EXPECT_EQ(second.Create("INTRO.$$$", true).error, platform::kDosSharingViolation);
  EXPECT_EQ(second.Create("OTHER.$$$", true).error, platform::kDosSharingViolation);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "INTRO.$$$"), 1u);
  const auto plain = second.Create("NOTES.TXT", false);
  EXPECT_TRUE(plain.ok());
  second.Close(plain.value);

  // The first run's end gives the folder back.
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "INTRO.$$$"));
  const auto after = second.Create("INTRO.$$$", true);
  EXPECT_TRUE(after.ok());
  second.Close(after.value);
}

}  // namespace
