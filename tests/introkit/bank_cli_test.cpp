// The bank commands run as the real program on files in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>

#include "bank/bank_file.h"
#include "introkit/kit_test.h"
#include "support/bank_builder.h"

namespace introkit {
namespace {

using test::Bytes;
using test::Kit;
using test_support::TempFolder;

// Drives the pack, list, check and extract commands through Kit and judges them by exit code,
// messages and the files left in a temporary folder. SetUp gives each test the same three small
// inputs. Tests of refusals compare FolderContents before and after, which exposes stray files as
// well as missing ones. Where a test needs member names or damage of its own choosing, it builds
// or cuts the bank directly and uses WalkBank to find the header offsets.
std::set<std::string> FolderContents(const std::filesystem::path& folder) {
  std::set<std::string> names;
  // Directories are listed too, so a folder created by mistake shows up even when it is empty.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  }
  return names;
}

class BankCli : public testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("a.txt", test::SampleText(3000));
    // 5000 is also the expanded size that the list test looks for.
    folder_.Write("pic.pcx", test::SamplePicture(5000));
    folder_.Write("EMPTY", Bytes{});
  }
  TempFolder folder_;
};

TEST_F(BankCli, PackListCheckAndExtractRoundTrip) {
  auto run = Kit(folder_, {"bank", "pack", "BANK.-0", "a.txt", "pic.pcx", "EMPTY"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  run = Kit(folder_, {"bank", "list", "BANK.-0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "NAME          COMPRESSED    EXPANDED   RATIO MODE DICT");
  // The newline in front ties the name to the start of a row, and the capitals show that pack
  // stored a.txt in upper case.
  EXPECT_NE(run.out.find("\nA.TXT "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 5000 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nEMPTY "), std::string::npos) << run.out;
  // Pack was given no --dict here, so this is its default dictionary size, in the last column.
  EXPECT_NE(run.out.find("  4K\n"), std::string::npos) << run.out;

  run = Kit(folder_, {"bank", "check", "BANK.-0"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "BANK.-0: 3 members, no problems\n");

  run = Kit(folder_, {"bank", "extract", "BANK.-0", "-C", "all"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(FolderContents(folder_ / "all"), (std::set<std::string>{"A.TXT", "PIC.PCX", "EMPTY"}));
  EXPECT_EQ(folder_.Read("all/A.TXT"), folder_.Read("a.txt"));
  EXPECT_EQ(folder_.Read("all/PIC.PCX"), folder_.Read("pic.pcx"));
  EXPECT_EQ(folder_.Read("all/EMPTY"), Bytes{});

  // Requests are upper-cased, as the player does; the default folder is the current one.
  run = Kit(folder_, {"bank", "extract", "BANK.-0", "Pic.Pcx"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(folder_.Read("PIC.PCX"), folder_.Read("pic.pcx"));
  // Only the requested member may appear. The check needs a file system that tells A.TXT from
  // a.txt, because SetUp wrote the latter.
  EXPECT_FALSE(folder_.Exists("A.TXT"));
}

TEST_F(BankCli, PackHonoursModeAndDictionary) {
  for (const auto& [mode, dictionary, byte0, byte1] :
       {std::tuple{"0", "1K", 0, 4}, {"1", "2K", 1, 5}, {"1", "4k", 1, 6}}) {
    SCOPED_TRACE(testing::Message() << mode << " " << dictionary);
    const auto run =
        Kit(folder_, {"bank", "pack", "B", "a.txt", "--mode", mode, "--dict", dictionary});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Bytes bank = folder_.Read("B");
    ASSERT_GT(bank.size(), 28u);
    // The first member's data starts after its 26-byte header with two bytes: the literal mode,
    // then the dictionary size as a power of two less 6. So 4 means 1 << 10 = 1024, 5 means 2048
    // and 6 means 4096.
    EXPECT_EQ(bank[26], byte0);
    EXPECT_EQ(bank[27], byte1);
  }
}

// A bank of a private file is as private: no permission bit that one of its
// files lacks.
TEST_F(BankCli, PackKeepsThePermissionBitsOfItsFilesAtMost) {
  // umask offers no plain read: it returns the old mask only while setting a new one, so the mask
  // is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::filesystem::permissions(folder_ / "a.txt", std::filesystem::perms(0640));
  std::filesystem::permissions(folder_ / "pic.pcx", std::filesystem::perms(0604));
  ASSERT_EQ(Kit(folder_, {"bank", "pack", "BANK.-0", "a.txt", "pic.pcx"}).exit_code, 0);
  const auto bits = std::filesystem::status(folder_ / "BANK.-0").permissions();
  // The bits are the intersection of the inputs' bits: 0640 & 0604 = 0600, since the group may
  // read only one file and others only the other. The process's mask is then taken off as for any
  // new file.
  EXPECT_EQ(static_cast<unsigned>(bits), 0600u & ~mask);
  ASSERT_EQ(Kit(folder_, {"bank", "pack", "OPEN.-0", "EMPTY"}).exit_code, 0);
  EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(folder_ / "OPEN.-0").permissions()),
            0666u & ~mask);
}

TEST_F(BankCli, FailedPackWritesNothing) {
  std::filesystem::create_directory(folder_ / "sub");
  // Members are named after the file without its folder, in upper case, so this file and a.txt
  // both become A.TXT.
  folder_.Write("sub/A.TXT", "other");
  folder_.Write("averyveryverylongname", "x");
  folder_.Write("tab\tname", "x");
  folder_.Write("\xC3\xA9t\xC3\xA9", "x");
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  // The faulty file comes second in each case, after one that packs well, so pack must not have
  // replaced the bank by the time it finds the fault. Messages give the path as typed but escape
  // unprintable bytes in the member name.
  const std::vector<Case> cases = {
      {{"a.txt", "averyveryverylongname"},
       "averyveryverylongname: member name AVERYVERYVERYLONGNAME is longer than 12"},
      {{"a.txt", "sub/A.TXT"}, "sub/A.TXT: member name A.TXT is given twice"},
      {{"a.txt", "tab\tname"},
       "tab\tname: member name TAB\\x09NAME holds a byte that is no "
       "printable ASCII character"},
      {{"a.txt", "\xC3\xA9t\xC3\xA9"},
       "\xC3\xA9t\xC3\xA9: member name \\xC3\\xA9T\\xC3\\xA9 holds a "
       "byte that is no printable ASCII character"},
      {{"a.txt", "missing.bin"}, "missing.bin: cannot open"},
  };
  // An existing bank must survive a failed pack unchanged, and the listing taken after it would
  // reveal a temporary file left beside it.
  folder_.Write("BANK", "the old bank");
  const auto before = FolderContents(folder_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"bank", "pack", "BANK"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const auto run = Kit(folder_, arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(folder_.Read("BANK"), test_support::Bytes("the old bank"));
    EXPECT_EQ(FolderContents(folder_.path()), before);
  }
}

TEST_F(BankCli, ExtractNeverWritesOutsideTheFolder) {
  std::filesystem::create_directory(folder_ / "out");
  // GOOD stands last, so it comes out only if the refusals before it do not end the extraction.
  folder_.Write("EVIL.-0", test_support::BuildBank({{"..", Bytes{1}},
                                                    {"../ESCAPED", Bytes{2}},
                                                    {"SUB\\X", Bytes{3}},
                                                    {"", Bytes{4}},
                                                    {".", Bytes{5}},
                                                    {"GOOD", Bytes{6}}}));
  const auto before = FolderContents(folder_.path());
  const auto run = Kit(folder_, {"bank", "extract", "EVIL.-0", "-C", "out"});
  EXPECT_EQ(run.exit_code, 1);
  for (const char* name :
       {"EVIL.-0: ..: refused", "EVIL.-0: ../ESCAPED: refused", "EVIL.-0: SUB\\X: refused",
        "EVIL.-0: : refused", "EVIL.-0: .: refused"}) {
    EXPECT_NE(run.err.find(name), std::string::npos) << name << "\n" << run.err;
  }
  auto after = FolderContents(folder_.path());
  // GOOD is the one permitted addition. The listing covers the folder above out as well, where
  // ../ESCAPED would land.
  after.erase("out/GOOD");
  EXPECT_EQ(after, before);
  EXPECT_EQ(folder_.Read("out/GOOD"), Bytes{6});

  // Asking for the member by name does not get round the check: the request is upper-cased,
  // matches the stored ../ESCAPED and is still refused.
  const auto asked = Kit(folder_, {"bank", "extract", "EVIL.-0", "../escaped", "-C", "out"});
  EXPECT_EQ(asked.exit_code, 1);
  EXPECT_NE(asked.err.find("refused"), std::string::npos) << asked.err;
}

TEST_F(BankCli, ProblemsNameTheBankAndTheMember) {
  folder_.Write("BAD.-0",
                test_support::BuildBank({{"ONE", Bytes{1}}, {"Two", Bytes{2}}, {"ONE", Bytes{3}}}));
  // The walk supplies the offsets quoted in the messages; the count is asserted first because
  // entries 1 and 2 are indexed below.
  const auto entries = WalkBank(folder_.Read("BAD.-0"));
  ASSERT_EQ(entries.size(), 3u);
  auto run = Kit(folder_, {"bank", "check", "BAD.-0"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("BAD.-0: Two (offset " + std::to_string(entries[1].offset) +
                         "): stored name has lower-case letters"),
            std::string::npos)
      << run.err;
  EXPECT_NE(
      run.err.find("BAD.-0: ONE (offset " + std::to_string(entries[2].offset) + "): same name"),
      std::string::npos)
      << run.err;

  run = Kit(folder_, {"bank", "extract", "BAD.-0", "one", "nope", "-C", "x"});
  EXPECT_EQ(run.exit_code, 1);
  // The whole error text is compared, so extract may report the missing member but not the
  // lower-case or repeated names that check complains about. The request for ONE is still carried
  // out.
  EXPECT_EQ(run.err, "BAD.-0: NOPE: no such member\n");
  EXPECT_EQ(folder_.Read("x/ONE"), Bytes{1});  // the first of the two, as the player finds it

  Bytes cut = folder_.Read("BAD.-0");
  // A header takes 26 bytes, so 10 of them leave the third one incomplete while the first two
  // members stay whole.
  cut.resize(entries[2].offset + 10);  // inside the third header
  folder_.Write("CUT.-0", cut);
  run = Kit(folder_, {"bank", "list", "CUT.-0"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("CUT.-0: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("header cut short"), std::string::npos) << run.err;

  run = Kit(folder_, {"bank", "list", "NOTHERE"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("NOTHERE: cannot open"), std::string::npos) << run.err;
}

// An independent decoder must read our plain-literal streams byte for byte.
TEST_F(BankCli, PlainMembersDecodeWithDynamite) {
  std::filesystem::path dynamite;
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / "dynamite")) {
      dynamite = std::filesystem::path(folder) / "dynamite";
      break;
    }
  }
  if (dynamite.empty()) GTEST_SKIP() << "dynamite is not installed";
  // One repeated byte gives long matches; the mixed file below puts text and picture data into one
  // stream.
  folder_.Write("runs.bin", Bytes(20000, 0x41));
  folder_.Write("mix.bin", [] {
    Bytes data = test::SampleText(30000, 5);
    const Bytes picture = test::SamplePicture(30000, 6);
    data.insert(data.end(), picture.begin(), picture.end());
    return data;
  }());
  const std::vector<std::string> files = {"a.txt", "pic.pcx", "runs.bin", "mix.bin"};
  for (const char* dictionary : {"1K", "2K", "4K"}) {
    SCOPED_TRACE(dictionary);
    std::vector<std::string> arguments = {"bank", "pack",   "P.-0",    "--mode",
                                          "0",    "--dict", dictionary};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const auto run = Kit(folder_, arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Bytes bank = folder_.Read("P.-0");
    const auto entries = WalkBank(bank);
    // Entries and files are paired by index below, which relies on pack keeping the order of its
    // arguments.
    ASSERT_EQ(entries.size(), files.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      // The decoder gets the position of the compressed data itself, 26 bytes past the member's
      // offset, because it knows nothing of bank headers. It runs inside the folder, so the
      // relative names resolve there.
      const auto decoded = test_support::RunProcess(
          {dynamite.string(), "P.-0", "decoded", std::to_string(entries[i].offset + 26)},
          folder_.path());
      // The output name is the same for each member, so a failed decoder must stop the test here;
      // otherwise the previous member's output could be compared instead.
      ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
      EXPECT_EQ(folder_.Read("decoded"), folder_.Read(files[i])) << files[i];
    }
  }
}

}  // namespace
}  // namespace introkit
