// Banks made to hurt: positions beyond 2 and 4 GiB, members that expand far
// beyond their header or without end, a disk that fills up and a temporary
// file that cannot be made. Each ends at once with the member cut or with a
// fatal line, never with a walk for ever or a full disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "bank/bank_fixture.h"
#include "intro/system.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "support/bank_builder.h"

namespace {

using bank_test::BankFixture;
using test_support::BankEntry;
using test_support::BuildBank;
using test_support::Bytes;
using Data = std::vector<uint8_t>;

constexpr uint64_t kGiB = uint64_t{1} << 30;

// A system whose DOS works on files in memory.
struct MemoryBank {
  explicit MemoryBank(const Data& bank_file) {
    files->Put("intro.-0", bank_file);
    platform::MachineSettings settings;
    settings.files = files;
    settings.program_path = "C:\\GAME\\INTRO.EXE";
    settings.parameters = {"-RUN"};
    machine = std::make_unique<platform::Machine>(settings);
    machine->dos().SetConsoleSink([](std::string_view) {});
    machine->dos().SetHostReportSink([this](std::string_view line) { reports.emplace_back(line); });
    system = std::make_unique<intro::System>(*machine);
    system->bank.InitBank();
    system->bank.BankName = "intro.-0";
  }
  // The exit code when opening ends the program, -1 when the member opens.
  int Open(const std::string& name) {
    try {
      system->bank.OpenMember(name);
    } catch (const platform::ProcessExit& exit) {
      return exit.code;
    }
    return -1;
  }
  std::string Row2() const {
    std::string text;
    for (int c = 2; c < platform::VideoBios::kTextColumns; ++c)
      text.push_back(static_cast<char>(machine->video_bios().TextCharacter(2, c)));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::shared_ptr<platform::MemoryFileSystem> files =
      std::make_shared<platform::MemoryFileSystem>();
  std::vector<std::string> reports;
  std::unique_ptr<platform::Machine> machine;
  std::unique_ptr<intro::System> system;
};

// Writes `bytes` at `offset` of a sparse file, which grows to at least `size`.
void WriteAt(const std::filesystem::path& path, uint64_t offset, const Data& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Data Header(const std::string& name, int32_t compressed, int32_t expanded) {
  Data entry = BankEntry(name, {}, expanded);
  for (int i = 0; i < 4; ++i) entry[18 + i] = static_cast<uint8_t>(uint32_t(compressed) >> (8 * i));
  return entry;
}

TEST(HostileBank, WalkCrossesTwoAndThreeGibibytesAndEndsWhereTheBankEnds) {
  BankFixture f({});
  const auto path = f.folder / "intro.-0";
  // Two entries of (almost) 2 GiB and 1 GiB of data, the script after them
  // at about 3 GiB: held sparse, so nothing of it is on the disk.
  const uint64_t second = 26 + 0x7FFFFF00ull;
  const uint64_t third = second + 26 + 0x40000000ull;
  const auto stream = implode::Implode(Bytes("far away"), {});
  Data script = BankEntry("INTRO.DLG", stream, 8);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(third + script.size())), 0);
  WriteAt(path, 0, Header("A.PCX", 0x7FFFFF00, 1));
  WriteAt(path, second, Header("B.PCX", 0x40000000, 1));
  WriteAt(path, third, script);

  EXPECT_EQ(f.ExitCodeOf([&] { f.bank().OpenMember("intro.dlg"); }), -1);
  EXPECT_EQ(f.ReadRest(), "far away");
  f.bank().CloseMember();
  EXPECT_EQ(f.ExitCodeOf([&] { f.bank().OpenMember("missing.pcx"); }), 255);
  EXPECT_EQ(f.TextRow(2, 2), "Aborted: (255) File not found in bank: MISSING.PCX");
}

TEST(HostileBank, BankBeyondWhatDosPositionsReachIsRefused) {
  BankFixture f(BuildBank({{"INTRO.DLG", Bytes("x")}}));
  ASSERT_EQ(::truncate((f.folder / "intro.-0").c_str(), static_cast<off_t>(4 * kGiB)), 0);
  EXPECT_EQ(f.ExitCodeOf([&] { f.bank().OpenMember("intro.dlg"); }), 255);
  EXPECT_EQ(f.TextRow(2, 2), "Aborted: (255) intro.-0 bank is larger than 4 GiB.");
  EXPECT_FALSE(f.TempExists());
}

TEST(HostileBank, ExpansionKeepsNoMoreThanTheHeadersExpandedSize) {
  const auto stream = implode::Implode(Bytes("0123456789"), {});
  struct Case {
    int32_t expanded;
    std::string kept;
  };
  for (const Case& c : {Case{4, "0123"}, Case{10, "0123456789"}, Case{0, ""}, Case{-5, ""},
                        Case{1000, "0123456789"}}) {
    SCOPED_TRACE(c.expanded);
    MemoryBank b(BankEntry("INTRO.DLG", stream, c.expanded));
    ASSERT_EQ(b.Open("intro.dlg"), -1);
    EXPECT_EQ(b.system->bank.MemberSize(), c.expanded);
    const Data kept = b.files->Get("INTRO.$$$").value();
    EXPECT_EQ(std::string(kept.begin(), kept.end()), c.kept);
    EXPECT_TRUE(b.reports.empty());
  }
}

TEST(HostileBank, MemberExpandingBeyondSixteenMebibytesIsCutThereWithOneLine) {
  // 20 MiB of zeros fit in a stream of a few hundred KiB.
  static const Data stream = implode::Implode(Data(20u << 20, 0), {});
  MemoryBank b(BankEntry("INTRO.DLG", stream, INT32_MAX));
  ASSERT_EQ(b.Open("intro.dlg"), -1);
  EXPECT_EQ(b.system->bank.MemberLength(), 16u << 20);
  EXPECT_EQ(b.files->Get("INTRO.$$$")->size(), 16u << 20);
  ASSERT_EQ(b.reports.size(), 1u);
  EXPECT_EQ(b.reports[0], "member INTRO.DLG expands beyond 16 MiB; the rest is dropped");
}

TEST(HostileBank, FullDiskWhileExpandingIsFatalAndLeavesNoTemporaryFile) {
  const Data bank = BuildBank({{"INTRO.DLG", Data(5000, 'x')}});
  MemoryBank b(bank);
  b.files->SetCapacity(bank.size() + 1000);
  EXPECT_EQ(b.Open("intro.dlg"), 255);
  EXPECT_EQ(b.Row2(), "Aborted: (255) Disk full writing INTRO.$$$");
  EXPECT_FALSE(b.files->Exists("INTRO.$$$"));
}

TEST(HostileBank, TemporaryFileThatCannotBeCreatedIsFatalNamingIt) {
  MemoryBank b(BuildBank({{"INTRO.DLG", Bytes("x")}}));
  b.files->AddFolder("INTRO.$$$");
  EXPECT_EQ(b.Open("intro.dlg"), 255);
  EXPECT_EQ(b.Row2(), "Aborted: (255) INTRO.$$$ cannot be created. (5)");

  // The same on the disk: a folder of that name.
  BankFixture f(BuildBank({{"INTRO.DLG", Bytes("x")}}));
  std::filesystem::create_directory(f.folder / "INTRO.$$$");
  EXPECT_EQ(f.ExitCodeOf([&] { f.bank().OpenMember("intro.dlg"); }), 255);
  EXPECT_EQ(f.TextRow(2, 2), "Aborted: (255) INTRO.$$$ cannot be created. (5)");
}

}  // namespace
