// The temporary file that holds the expanded member: its life and what it
// never touches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bank/bank.h"
#include "bank/bank_fixture.h"
#include "support/bank_builder.h"

namespace {

using bank_test::BankFixture;
using test_support::BuildBank;
using test_support::Bytes;

std::string HostText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BankTempFile, HoldsTheExpandedMemberPrivatelyUntilCloseMember) {
  BankFixture f(BuildBank({{"A", Bytes("hello")}}));
  f.bank().OpenMember("a");
  ASSERT_TRUE(f.TempExists());
  EXPECT_EQ(f.folder.Read("INTRO.$$$"), Bytes("hello"));
  struct stat info {};
  ASSERT_EQ(::stat((f.folder / "INTRO.$$$").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  f.bank().CloseMember();
  EXPECT_FALSE(f.TempExists());
  // The reader makes no further reads after the close; if a caller does,
  // it gets the bytes still behind the handle or nothing, never a crash.
  uint8_t byte = 0;
  f.bank().ReadMember({&byte, 1});
}

TEST(BankTempFile, NoneIsLeftWhenTheProgramEndsWhileAMemberIsOpen) {
  struct Case {
    const char* what;
    const char* second;  // a second member opened after the first, or none
  };
  for (const Case& c : {Case{"exit while open", nullptr}, Case{"fatal error", "missing"}}) {
    SCOPED_TRACE(c.what);
    BankFixture f(BuildBank({{"A", Bytes("hello")}}));
    const int code = f.ExitCodeOf([&] {
      f.bank().OpenMember("a");
      ASSERT_TRUE(f.TempExists());
      if (c.second) f.bank().OpenMember(c.second);
      f.system->runtime.ExitProgram(10);
    });
    EXPECT_EQ(code, c.second ? 255 : 10);
    f.machine->dos().CloseAll();  // as the entry point does
    EXPECT_FALSE(f.TempExists());
    EXPECT_EQ(f.machine->dos().OpenFileCount(), 0u);
  }
}

TEST(BankTempFile, ALinkStandingUnderItsNameIsNotFollowed) {
  for (const char* link_name : {"INTRO.$$$", "intro.$$$"}) {
    SCOPED_TRACE(link_name);
    BankFixture f(BuildBank({{"A", Bytes("member data")}}));
    f.folder.Write("PRECIOUS", "keep me");
    std::filesystem::create_symlink(f.folder / "PRECIOUS", f.folder / link_name);
    f.bank().OpenMember("a");
    EXPECT_EQ(f.ReadRest(), "member data");
    EXPECT_EQ(HostText(f.folder / "PRECIOUS"), "keep me");
    f.bank().CloseMember();
    EXPECT_EQ(HostText(f.folder / "PRECIOUS"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(f.folder / link_name)));
  }
}

TEST(BankTempFile, StaleFileOfThatNameIsReplaced) {
  BankFixture f(BuildBank({{"A", Bytes("new")}}));
  f.folder.Write("INTRO.$$$", "an old and longer content");
  f.bank().OpenMember("a");
  EXPECT_EQ(f.bank().MemberSize(), 3);
  EXPECT_EQ(f.ReadRest(), "new");
}

}  // namespace
