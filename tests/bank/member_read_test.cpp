// Reading an open member: ReadMember with MemberEof, the seek and skip
// operations, and ReadMemberLine's line rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "bank/bank_fixture.h"
#include "support/bank_builder.h"

namespace {

using bank_test::BankFixture;
using test_support::BankEntry;
using test_support::BuildBank;
using test_support::Bytes;

// The fixed seed gives the same bytes on every run, and unsigned arithmetic wraps without harm.
// Bits 16 to 23 are taken because the low bits of such a generator repeat after a short cycle.
// Data this irregular shows up a piece that is lost, doubled or out of place.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> data(size);
  uint32_t x = 12345;
  for (uint8_t& b : data) {
    x = x * 1103515245 + 12345;
    b = static_cast<uint8_t>(x >> 16);
  }
  return data;
}

// Builds the bank only; the test still has to open the member. Each digit equals its own offset,
// so whatever is read tells where the read position was.
BankFixture OpenDigits() { return BankFixture(BuildBank({{"DIGITS", Bytes("0123456789")}})); }

// The result is cut to the count ReadMember returns, so a string shorter than `count` means the
// member ended.
std::string Read(bank::Bank& bank, size_t count) {
  std::vector<uint8_t> buffer(count);
  const uint16_t got = bank.ReadMember(buffer);
  return std::string(buffer.begin(), buffer.begin() + got);
}

TEST(MemberRead, EmptyMemberSetsMemberEofOnTheFirstRead) {
  // Compressed size 0 (no stream at all), and a stream holding no bytes.
  for (const auto& bank :
       {BankEntry("EMPTY", {}, 0), BuildBank({{"EMPTY", {}}}), BankEntry("EMPTY", {}, 77)}) {
    BankFixture f(bank);
    f.bank().OpenMember("empty");
    // Opening never sets MemberEof here, not even for an empty member: it takes a read to find the
    // end. The third bank claims 77 bytes without having a stream and still yields none.
    EXPECT_FALSE(f.bank().MemberEof());
    uint8_t buffer[4] = {};
    EXPECT_EQ(f.bank().ReadMember(buffer), 0);
    EXPECT_TRUE(f.bank().MemberEof());
    EXPECT_EQ(f.folder.Read("INTRO.$$$").size(), 0u);
  }
}

TEST(MemberRead, MemberEofIsSetByTheReadThatTakesTheLastByte) {
  struct Step {
    size_t count;
    uint16_t got;
    bool eof;
  };
  // The flag goes up with the tenth byte, not with a later read that fails: 4 then 6 sets it,
  // while 9 leaves it clear. Reading zero bytes at the start doesn't set it either.
  const std::vector<std::vector<Step>> cases = {
      {{10, 10, true}, {1, 0, true}},
      {{4, 4, false}, {6, 6, true}},
      {{4, 4, false}, {7, 6, true}},
      {{0, 0, false}, {9, 9, false}, {1, 1, true}},
      {{20, 10, true}},
  };
  for (const auto& steps : cases) {
    auto f = OpenDigits();
    f.bank().OpenMember("digits");
    EXPECT_EQ(f.bank().MemberSize(), 10);
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "case of " << steps.size() << " steps, step " << i);
      std::vector<uint8_t> buffer(steps[i].count);
      EXPECT_EQ(f.bank().ReadMember(buffer), steps[i].got);
      EXPECT_EQ(f.bank().MemberEof(), steps[i].eof);
    }
  }
}

TEST(MemberRead, SeekAndSkipMoveTheReadPosition) {
  auto f = OpenDigits();
  auto& bank = f.bank();
  bank.OpenMember("digits");
  EXPECT_EQ(Read(bank, 6), "012345");
  // Skips count from the position after the last read: 6 - 4 = 2, reading two bytes gives 4, and 4
  // + 3 = 7.
  bank.SkipMember(-4);
  EXPECT_EQ(Read(bank, 2), "23");
  bank.SkipMember(3);
  EXPECT_EQ(Read(bank, 1), "7");
  bank.SeekMember(8);
  EXPECT_EQ(Read(bank, 5), "89");
  EXPECT_TRUE(bank.MemberEof());
  bank.SkipMember(-3);
  EXPECT_EQ(Read(bank, 1), "7");
  // The flag follows the latest read, so going back from 10 to 7 and reading one byte clears it.
  EXPECT_FALSE(bank.MemberEof());
  bank.SeekMember(0);
  EXPECT_EQ(Read(bank, 3), "012");
  // Before the start: the position stays where it was.
  bank.SkipMember(-100);
  EXPECT_EQ(Read(bank, 1), "3");
  bank.SeekMember(-1);
  EXPECT_EQ(Read(bank, 1), "4");
  // Past the end: nothing to read.
  bank.SeekMember(1000);
  EXPECT_EQ(Read(bank, 4), "");
  EXPECT_TRUE(bank.MemberEof());
  // The position past the end was really kept: 1000 - 995 = 5, so the next read starts at "5".
  bank.SkipMember(-995);
  EXPECT_EQ(Read(bank, 4), "5678");
}

TEST(MemberRead, LargeMemberReadsBackInPiecesAndInOneLimitedRead) {
  const auto data = Pattern(150000);
  BankFixture f(BuildBank({{"A", Bytes("a")}, {"BIG.PCX", data}, {"Z", Bytes("z")}}));
  f.bank().OpenMember("big.pcx");
  EXPECT_EQ(f.bank().MemberSize(), 150000);
  EXPECT_EQ(f.ReadRest(2048), std::string(data.begin(), data.end()));

  f.bank().SeekMember(0);
  std::vector<uint8_t> all(150000);
  // Of the 150000 bytes asked for, 65535 arrive and the rest stay unread, which is why MemberEof
  // is still false. Larger members have to be read in a loop.
  EXPECT_EQ(f.bank().ReadMember(all), 0xFFFF);  // the count is a 16-bit number
  EXPECT_FALSE(f.bank().MemberEof());
  EXPECT_TRUE(std::equal(all.begin(), all.begin() + 0xFFFF, data.begin()));
}

TEST(MemberRead, SecondOpenWithoutCloseReadsTheNewMember) {
  BankFixture f(BuildBank({{"A", Bytes("first")}, {"B", Bytes("second")}}));
  f.bank().OpenMember("a");
  EXPECT_EQ(Read(f.bank(), 2), "fi");
  f.bank().OpenMember("b");
  EXPECT_EQ(f.ReadRest(), "second");
  // One handle means that the second open gave up the first member's, so a single CloseMember is
  // enough to clean up.
  EXPECT_EQ(f.machine->dos().OpenFileCount(), 1u);
  f.bank().CloseMember();
  EXPECT_FALSE(f.TempExists());
}

TEST(MemberLine, LineEndsAreHandledAsTheReaderDefinesThem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string x255(255, 'x');
  // An LF ends the line and is kept, unless it follows a CR. A CR is dropped together with the
  // byte after it, and the line goes on if that byte was no LF: "A\rXB\r\n" gives "AB". In
  // "A\r\r\nB" the first CR takes the second with it, so the LF stands alone and is kept.
  const Case cases[] = {
      {"CR LF ends a line and is dropped; the last line needs no end", "AB\r\nC", {"AB", "C"}},
      {"a lone LF stays as the last character", "AB\n", {"AB\n"}},
      {"the byte after a CR is dropped", "A\rXB\r\n", {"AB"}},
      {"CR CR LF keeps the LF", "A\r\r\nB", {"A\n", "B"}},
      {"a CR at the very end", "A\r", {"A"}},
      {"empty lines", "\r\n\r\nZ", {"", "", "Z"}},
      {"lone LFs", "A\n\nB", {"A\n", "\n", "B"}},
      // The read that gets nothing leaves the NUL that the line began with.
      {"an empty member gives a line of one NUL", "", {std::string(1, '\0')}},
      {"a long line is cut at 255", std::string(300, 'x') + "\r\nY", {x255, "Y"}},
      {"the LF after 255 characters is dropped too", x255 + "\nY", {x255, "Y"}},
      {"NUL bytes are characters", std::string("A\0B\r\n", 5), {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BankFixture f(BuildBank({{"INTRO.DLG", Bytes(c.bytes)}}));
    f.bank().OpenMember("intro.dlg");
    std::vector<std::string> lines;
    // At least one line is read, even from an empty member. The guard turns a reader that never
    // reaches the end into a failed comparison instead of a hang.
    for (int guard = 0; guard < 100 && (lines.empty() || !f.bank().MemberEof()); ++guard) {
      std::string line;
      f.bank().ReadMemberLine(line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(f.bank().MemberEof());
  }
}

}  // namespace
