// The lookup walk over the bank's entries and its fatal endings.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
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
using Data = std::vector<uint8_t>;

// An entry starts with five bytes, a length byte at 5 and a 12-character name field at 6 to 17, so
// the compressed size begins at 18. With the expanded size after it, the header is 26 bytes.
constexpr size_t kCompressedSizeOffset = 18;

// Writes in place, lowest byte first, so the four bytes must already exist. Shifting the unsigned
// form keeps negative sizes well defined: 1 << 30 becomes 00 00 00 40 and -1 becomes FF FF FF FF.
void PutInt32(Data& bank, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bank[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A bank is nothing but entries laid end to end, so joining the output of BankEntry and BuildBank
// gives a valid bank.
Data Concat(const std::vector<Data>& parts) {
  Data out;
  for (const Data& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Opens `name`; the exit code when that ends the program, -1 when it opens.
int Open(BankFixture& f, const std::string& name) {
  return f.ExitCodeOf([&] { f.bank().OpenMember(name); });
}

// The fatal line: exactly these characters from column 2 of row 2, all
// bright white, and nothing after them.
void ExpectFatalLine(BankFixture& f, const std::string& text) {
  const auto& bios = f.machine->video_bios();
  // The loop runs one cell past the text on purpose: that cell must still be blank, which catches
  // a longer message that merely starts with the expected one.
  for (size_t i = 0; i <= text.size(); ++i) {
    const int column = 2 + static_cast<int>(i);
    SCOPED_TRACE(column);
    if (i < text.size()) {
      EXPECT_EQ(bios.TextCharacter(2, column), static_cast<uint8_t>(text[i]));
      EXPECT_EQ(bios.TextAttribute(2, column), 0x0F);
    } else {
      EXPECT_EQ(bios.TextCharacter(2, column), ' ');
      EXPECT_EQ(bios.TextAttribute(2, column), 0x07);
    }
  }
}

// Besides the message, a failed lookup must leave nothing behind: no temporary file and no open
// handle, the bank's own included.
void ExpectNotFound(BankFixture& f, const std::string& request, const std::string& upper) {
  EXPECT_EQ(Open(f, request), 255);
  ExpectFatalLine(f, "Aborted: (255) File not found in bank: " + upper);
  EXPECT_FALSE(f.TempExists());
  EXPECT_EQ(f.machine->dos().OpenFileCount(), 0u);
}

TEST(BankLookup, OnlyTheRequestIsUpperCasedAndTheLengthMustMatch) {
  struct Case {
    const char* stored;
    const char* request;
    bool found;
  };
  // A stored lower-case name can't be reached, because the request is upper-cased and the stored
  // name is not. Spaces count as characters, and the last case fills the 12-character field
  // exactly.
  const Case cases[] = {
      {"FACES.ICO", "faces.ico", true},   {"FACES.ICO", "FACES.ICO", true},
      {"FACES.ICO", "Faces.Ico", true},   {"faces.ico", "faces.ico", false},
      {"FACES.ICO", "faces.ico ", false}, {"FACES.ICO", "faces.ic", false},
      {"FACES.ICO", " faces.ico", false}, {"ABCDEFGHIJKL", "abcdefghijkl", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " <- '" + c.request + "'");
    // The wanted member comes second, so each lookup also has to step over an entry that does not
    // match.
    BankFixture f(BuildBank({{"OTHER", Bytes("other")}, {c.stored, Bytes("hello")}}));
    if (c.found) {
      ASSERT_EQ(Open(f, c.request), -1);
      EXPECT_EQ(f.ReadRest(), "hello");
    } else {
      ExpectNotFound(f, c.request, runtime::UpperCase(c.request));
    }
  }
}

TEST(BankLookup, StoredLengthLongerThanTheNameFieldMatchesNoRequest) {
  // A length byte of 13 over a 12-character field: no request has that
  // name, least of all the 12 characters that are there.
  Data bank = BankEntry("ABCDEFGHIJKL", implode::Implode(Bytes("x"), {}), 1);
  bank[5] = 13;
  BankFixture f(bank);
  ExpectNotFound(f, "abcdefghijkl", "ABCDEFGHIJKL");
}

// The text is the same for every failure to open the bank; only the DOS error number differs: 2
// for a file that isn't there, 5 (access denied) for a folder standing under the bank's name.
TEST(BankLookup, MissingBankIsReportedWithTheDosErrorNumber) {
  BankFixture f({});
  std::filesystem::remove(f.folder / "intro.-0");
  EXPECT_EQ(Open(f, "intro.dlg"), 255);
  ExpectFatalLine(f, "Aborted: (255) intro.-0 bank does not exist. (2)");
  EXPECT_EQ(f.machine->video_bios().GetMode(), 0x03);
  EXPECT_FALSE(f.TempExists());

  BankFixture g({});
  std::filesystem::remove(g.folder / "intro.-0");
  std::filesystem::create_directory(g.folder / "intro.-0");
  EXPECT_EQ(Open(g, "intro.dlg"), 255);
  ExpectFatalLine(g, "Aborted: (255) intro.-0 bank does not exist. (5)");
}

TEST(BankLookup, InitialisationTakesTheDefaultBankAndTheProgramsBaseName) {
  struct Case {
    const char* path;
    const char* base;
  };
  // The base name starts after the last backslash, slash or colon, loses its extension and is cut
  // to eight characters, so LONGERNAME.EXE gives LONGERNA. Its case is kept.
  for (const Case& c :
       {Case{"C:\\GAME\\INTRO.EXE", "INTRO"}, Case{"/usr/games/intro", "intro"},
        Case{"intro", "intro"}, Case{"A:PLAY.COM", "PLAY"}, Case{"LONGERNAME.EXE", "LONGERNA"}}) {
    SCOPED_TRACE(c.path);
    test_support::TempFolder folder;
    platform::MachineSettings settings;
    settings.folder = folder.path();
    settings.program_path = c.path;
    platform::Machine machine(settings);
    intro::System system(machine);
    // Set beforehand to show that InitBank overwrites the bank name. A caller that wants another
    // bank must therefore assign BankName after InitBank.
    system.bank.BankName = "other";
    system.bank.InitBank();
    EXPECT_EQ(system.bank.ProgramBaseName, c.base);
    EXPECT_EQ(system.bank.TempFile(), std::string(c.base) + ".$$$");
    EXPECT_EQ(system.bank.BankName, "tovak.-0");
  }
}

TEST(BankLookup, FirstOfTwoMembersWithTheSameNameIsUsed) {
  BankFixture f(BuildBank({{"A", Bytes("a")}, {"X", Bytes("first")}, {"X", Bytes("second one")}}));
  ASSERT_EQ(Open(f, "x"), -1);
  // The sizes tell the two members apart: 5 for "first", 10 for "second one".
  EXPECT_EQ(f.bank().MemberSize(), 5);
  EXPECT_EQ(f.ReadRest(), "first");
}

TEST(BankLookup, CompressedSizePastTheEndEndsTheWalk) {
  Data bank = BuildBank({{"A", Bytes("alpha")}, {"B", Bytes("beta")}, {"C", Bytes("gamma")}});
  const Data first = BuildBank({{"A", Bytes("alpha")}});
  // A's entry alone is as long as the distance to B's header, so adding 18 gives B's size field.
  // The size of 1 GiB puts the next header far past the end, which hides C but not B, whose name
  // is compared before its size is used to move on.
  PutInt32(bank, first.size() + kCompressedSizeOffset, 1 << 30);  // B's size
  {
    BankFixture f(bank);
    ASSERT_EQ(Open(f, "a"), -1);
    EXPECT_EQ(f.ReadRest(), "alpha");
    ASSERT_EQ(Open(f, "b"), -1);  // B itself is still there
    EXPECT_EQ(f.ReadRest(), "beta");
  }
  BankFixture f(bank);
  ExpectNotFound(f, "c", "C");
}

TEST(BankLookup, SizesThatDoNotMoveTheWalkForwardEndIt) {
  // The next header lies at the current one plus 26 plus the size. With -26 the walk would meet
  // the same entry for ever, and with less it would go backwards. From -25 up it moves on by at
  // least one byte, landing inside A's own header or data, where it reads meaningless headers
  // until the bank ends.
  for (int32_t size : {-26, -27, -1000, INT32_MIN, -25, -1, 0}) {
    SCOPED_TRACE(size);
    const Data a = BuildBank({{"A", Bytes("alpha")}});
    Data bank = Concat({a, BuildBank({{"B", Bytes("beta")}})});
    PutInt32(bank, kCompressedSizeOffset, size);
    BankFixture f(bank);
    // Whatever the walk meets on its way, it ends, and a name that is in
    // none of the bytes is reported missing.
    ExpectNotFound(f, "zzz", "ZZZ");
    if (size <= -26) {
      // The walk stops at the first entry.
      BankFixture g(bank);
      ExpectNotFound(g, "b", "B");
    }
  }
}

TEST(BankLookup, EntryOfCompressedSizeZeroIsAnEmptyMemberAndTheNextHeaderFollowsIt) {
  // With no data, B's header starts at byte 26, directly after the empty entry's header.
  const Data bank = Concat({BankEntry("EMPTY", {}, 0), BuildBank({{"B", Bytes("beta")}})});
  BankFixture f(bank);
  ASSERT_EQ(Open(f, "empty"), -1);
  EXPECT_EQ(f.bank().MemberSize(), 0);
  EXPECT_TRUE(f.TempExists());
  uint8_t byte = 0;
  EXPECT_EQ(f.bank().ReadMember({&byte, 1}), 0);
  EXPECT_TRUE(f.bank().MemberEof());
  ASSERT_EQ(Open(f, "b"), -1);
  EXPECT_EQ(f.ReadRest(), "beta");
}

TEST(BankLookup, HeaderCutShortAtTheEndIsComparedAsFarAsItGoes) {
  const Data a = BuildBank({{"A", Bytes("alpha")}});
  // Five bytes, the length and the name "B": the sizes are missing.
  const Data named = Concat({a, Data{0, 0, 0, 0, 0, 1, 'B'}});
  {
    BankFixture f(named);
    ASSERT_EQ(Open(f, "b"), -1);
    // Only 7 of the 26 header bytes exist. The name is complete and matches, and the missing
    // expanded size counts as 0.
    EXPECT_EQ(f.bank().MemberSize(), 0);
    EXPECT_EQ(f.ReadRest(), "");
    EXPECT_TRUE(f.bank().MemberEof());
  }
  // The same cut header must also end the walk when its name does not match, as must three stray
  // bytes after a whole entry and a bank shorter than one header.
  for (const Data& bank : {named, Concat({a, Data{1, 2, 3}}), Data{9, 9, 9}}) {
    BankFixture f(bank);
    ExpectNotFound(f, "c", "C");
  }
}

TEST(BankLookup, WorkAreaIsReleasedAfterTheExpansion) {
  BankFixture f(BuildBank({{"A", Data(10000, 'a')}}));
  const uint32_t free_before = f.system->runtime.heap.MemAvail();
  ASSERT_EQ(Open(f, "a"), -1);
  // The member is still open here, so the work area is needed only during the expansion and not
  // for the reads that follow.
  EXPECT_EQ(f.system->runtime.heap.MemAvail(), free_before);

  // A heap without room for the work area ends the run with 203.
  BankFixture small(BuildBank({{"A", Data(10000, 'a')}}), /*heap_kb=*/32);
  EXPECT_EQ(Open(small, "a"), 203);
  EXPECT_FALSE(small.TempExists());
}

}  // namespace
