/*
 * Follows one bank member through open, read and close, and checks that the temporary file exists
 * only while the member is open.
 */
#include <gtest/gtest.h>

#include "bank/bank.h"
#include "support/bank_builder.h"
#include "support/machine_fixture.h"

namespace {

using test_support::Bytes;
using test_support::SystemFixture;

TEST(BankOpen, FindsUpperCaseNameFromLowerCaseRequestAndDeletesTempOnClose) {
  SystemFixture f;
  f.folder.Write("intro.-0", test_support::BuildBank({{"FACES.ICO", Bytes("hello")}}));
  auto& bank = f.system->bank;
  bank.InitBank();
  bank.BankName = "intro.-0";
  bank.OpenMember("faces.ico");
  EXPECT_TRUE(f.folder.Exists("INTRO.$$$"));
  std::array<uint8_t, 5> buffer{};
  EXPECT_EQ(bank.ReadMember(buffer), 5);
  // The buffer holds exactly the five bytes, so the end must show without another read.
  EXPECT_TRUE(bank.MemberEof());
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "hello");
  bank.CloseMember();
  EXPECT_FALSE(f.folder.Exists("INTRO.$$$"));
}

}  // namespace
