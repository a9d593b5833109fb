// What `introkit build` reads and writes, with a project that someone else
// prepared: links in the build folder, sources outside the project, private
// sources and a score table of the wrong size. Each run is the real
// introkit on a starter folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "bank/bank_file.h"
#include "introkit/kit_test.h"

namespace introkit::test {
namespace {

namespace fs = std::filesystem;

std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The permission bits of a file itself.
uint32_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

uint32_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

Bytes BankMember(const Bytes& bank, const std::string& name) {
  for (const BankEntry& entry : WalkBank(bank)) {
    if (entry.Name() == name) return ExpandMember(entry).bytes;
  }
  ADD_FAILURE() << "no member " << name;
  return {};
}

// A starter project "d" built once, and beside it a folder "victim" with
// files that no build of "d" may touch.
class PreparedProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Kit(folder_, {"new", "d"}).exit_code, 0);
    ASSERT_EQ(Kit(folder_, {"build", "d"}).exit_code, 0);
    fs::create_directory(folder_ / "victim");
    for (const char* name : {"INTRO.DLG", "SCAN.PCX", "intro.-0", "TOVAK.CFG"})
      folder_.Write(std::string("victim/") + name, std::string("victim's own ") + name);
  }
  void ExpectVictimUntouched() const {
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder_ / "victim")) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(Text(folder_.Read("victim/" + name)), "victim's own " + name);
      ++files;
    }
    EXPECT_EQ(files, 4u);
  }
  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    std::string text = Text(folder_.Read(file));
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    folder_.Write(file, text.replace(at, from.size(), to));
  }

  test_support::TempFolder folder_;
};

// A folder of the build's replaced by a link to the victim: the build stops
// before it writes or deletes anything, even with a sources.tsv that names
// the victim's files as dropped members.
TEST_F(PreparedProject, ALinkInPlaceOfTheBuildsFoldersIsRefused) {
  struct Case {
    const char* link;
    const char* says;
  };
  const Case cases[] = {
      {"d/build/members", "d/build/members: is a symbolic link"},
      {"d/build", "d/build: is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    folder_.Write("victim/sources.tsv", std::string("INTRO.DLG\t0\nSCAN.PCX\t0\n"));
    fs::rename(folder_ / c.link, folder_ / "kept");
    fs::create_directory_symlink(folder_ / "victim", folder_ / c.link);
    const auto built = Kit(folder_, {"build", "d"});
    EXPECT_EQ(built.exit_code, 1);
    EXPECT_NE(built.err.find(c.says), std::string::npos) << built.err;
    fs::remove(folder_ / "victim/sources.tsv");
    ExpectVictimUntouched();
    fs::remove(folder_ / c.link);
    fs::rename(folder_ / "kept", folder_ / c.link);
  }
}

// Links in place of the files the build writes are replaced by its files;
// the files they point to stay as they were, and no byte of them gets into
// the bank, not even through a member whose fingerprint still matches.
TEST_F(PreparedProject, LinksInPlaceOfTheBuildsFilesAreReplacedNotFollowed) {
  const char* const links[][2] = {
      {"d/build/members/INTRO.DLG", "victim/INTRO.DLG"},
      {"d/build/intro.-0", "victim/intro.-0"},
      {"d/build/TOVAK.CFG", "victim/TOVAK.CFG"},
      {"d/build/sources.tsv", "victim/SCAN.PCX"},
  };
  for (const auto& [link, target] : links) {
    fs::remove(folder_ / link);
    fs::create_symlink(folder_ / target, folder_ / link);
  }
  const auto built = Kit(folder_, {"build", "d"});
  EXPECT_EQ(built.exit_code, 0) << built.err;
  ExpectVictimUntouched();
  for (const auto& [link, target] : links) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / link))) << link;
  }
  EXPECT_EQ(BankMember(folder_.Read("d/build/intro.-0"), "INTRO.DLG"), folder_.Read("d/intro.dlg"));
  EXPECT_EQ(folder_.Read("d/build/TOVAK.CFG").size(), 53u);
}

// A member dropped from intro.toml is removed from the members' folder, but
// only as a file there: a sources.tsv naming a folder or a path leaves both.
TEST_F(PreparedProject, TheDroppedMembersCleanUpStaysInTheMembersFolder) {
  fs::create_directory(folder_ / "d/build/members/NOTES");
  folder_.Write("d/build/members/NOTES/keep.txt", std::string("mine"));
  const std::string state = Text(folder_.Read("d/build/sources.tsv"));
  folder_.Write("d/build/sources.tsv",
                state + "NOTES\t0\n../../../victim/INTRO.DLG\t0\n..\t0\nOLD.PCX\t0\n");
  folder_.Write("d/build/members/OLD.PCX", std::string("dropped"));
  const auto built = Kit(folder_, {"build", "d"});
  EXPECT_EQ(built.exit_code, 0) << built.err;
  EXPECT_FALSE(folder_.Exists("d/build/members/OLD.PCX"));
  EXPECT_EQ(Text(folder_.Read("d/build/members/NOTES/keep.txt")), "mine");
  ExpectVictimUntouched();
}

// Every way of naming a file outside the project, in each key that names a
// source: refused with the line or the file, exit 1, the bank kept.
TEST_F(PreparedProject, SourcesOutsideTheProjectAreRefused) {
  fs::create_symlink(folder_ / "victim/INTRO.DLG", folder_ / "d/outside.dlg");
  fs::create_directory_symlink(folder_ / "victim", folder_ / "d/elsewhere");
  fs::create_symlink(folder_ / "d/intro.dlg", folder_ / "d/inside.dlg");
  const std::string absolute = (folder_ / "victim/INTRO.DLG").string();
  struct Case {
    const char* from;
    std::string to;
    std::string says;  // the first line of the messages
  };
  const Case cases[] = {
      {"source = \"intro.dlg\"", "source = \"" + absolute + "\"",
       "d/intro.toml:34: source \"" + absolute + "\" is an absolute path"},
      {"source = \"intro.dlg\"", "source = \"../../../../../../etc/hostname\"",
       "d/intro.toml:34: source \"../../../../../../etc/hostname\" leads out of the intro folder"},
      {"source = \"intro.dlg\"", "source = \"docking/../../victim/INTRO.DLG\"",
       "leads out of the intro folder"},
      {"cut = \"faces.txt\"", "cut = \"../victim/SCAN.PCX\"",
       "cut \"../victim/SCAN.PCX\" leads out of the intro folder"},
      {"scores = \"scores.top\"", "scores = \"/etc/hostname\"",
       "d/intro.toml:18: scores \"/etc/hostname\" is an absolute path"},
      {"source = \"intro.dlg\"", "source = \"outside.dlg\"",
       "d/outside.dlg: is a symbolic link to a file outside the intro folder"},
      {"source = \"intro.dlg\"", "source = \"elsewhere/INTRO.DLG\"",
       "d/elsewhere/INTRO.DLG: is a symbolic link to a file outside the intro folder"},
      {"scores = \"scores.top\"", "scores = \"outside.dlg\"",
       "d/outside.dlg: is a symbolic link to a file outside the intro folder"},
  };
  const std::string project = Text(folder_.Read("d/intro.toml"));
  const Bytes bank = folder_.Read("d/build/intro.-0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    folder_.Write("d/intro.toml", project);
    Replace("d/intro.toml", c.from, c.to);
    const auto built = Kit(folder_, {"build", "d"});
    EXPECT_EQ(built.exit_code, 1);
    EXPECT_NE(built.err.substr(0, built.err.find('\n')).find(c.says), std::string::npos)
        << built.err;
    EXPECT_EQ(folder_.Read("d/build/intro.-0"), bank);
  }
  // A link that stays inside is a source like any other.
  folder_.Write("d/intro.toml", project);
  Replace("d/intro.toml", "source = \"intro.dlg\"", "source = \"inside.dlg\"");
  const auto built = Kit(folder_, {"build", "d"});
  EXPECT_EQ(built.exit_code, 0) << built.err;
}

// A private source makes private files: its member, the bank that holds it
// and, for the score table, TOVAK.TOP; a source opened up later does not
// open what was made.
TEST_F(PreparedProject, WhatIsMadeOfAPrivateSourceIsAsPrivate) {
  const uint32_t mask = Umask();
  fs::permissions(folder_ / "d/intro.dlg", fs::perms(0640));
  fs::permissions(folder_ / "d/scores.top", fs::perms(0600));
  const auto built = Kit(folder_, {"build", "d"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(Mode(folder_ / "d/build/members/INTRO.DLG"), 0640 & ~mask);
  EXPECT_EQ(Mode(folder_ / "d/build/intro.-0"), 0640 & ~mask);
  EXPECT_EQ(Mode(folder_ / "d/build/TOVAK.TOP"), 0600 & ~mask);
  EXPECT_EQ(Mode(folder_ / "d/build/members/BRIDGE.PCX"), 0666 & ~mask);
  EXPECT_EQ(Mode(folder_ / "d/build/TOVAK.CFG"), Mode(folder_ / "d/intro.toml"));
  // Narrowed afterwards, with nothing to convert again: narrowed all the same.
  fs::permissions(folder_ / "d/bridge.png", fs::perms(0600));
  ASSERT_EQ(Kit(folder_, {"build", "d"}).exit_code, 0);
  EXPECT_EQ(Mode(folder_ / "d/build/members/BRIDGE.PCX"), 0600 & ~mask);
  EXPECT_EQ(Mode(folder_ / "d/build/intro.-0"), 0600 & ~mask);
}

// The player reads exactly 100 bytes of TOVAK.TOP.
TEST_F(PreparedProject, AScoreTableOfAnotherSizeIsRefused) {
  const Bytes scores = folder_.Read("d/build/TOVAK.TOP");
  for (size_t size : {0, 99, 101, 4096}) {
    SCOPED_TRACE(size);
    folder_.Write("d/scores.top", Bytes(size, 7));
    const auto built = Kit(folder_, {"build", "d"});
    EXPECT_EQ(built.exit_code, 1);
    EXPECT_NE(built.err.find("d/scores.top: " + std::to_string(size) +
                             " bytes; TOVAK.TOP is a score table of exactly 100 bytes"),
              std::string::npos)
        << built.err;
    EXPECT_EQ(folder_.Read("d/build/TOVAK.TOP"), scores);
  }
  folder_.Write("d/scores.top", Bytes(100, 7));
  ASSERT_EQ(Kit(folder_, {"build", "d"}).exit_code, 0);
  EXPECT_EQ(folder_.Read("d/build/TOVAK.TOP"), Bytes(100, 7));
}

// An 80 KB table name would exhaust the TOML reader's stack: the build
// refuses it with the line, and the bank of the last build stays.
TEST_F(PreparedProject, ADeeplyNestedProjectFileIsRefusedWithItsLine) {
  const Bytes bank = folder_.Read("d/build/intro.-0");
  std::string name = "a";
  while (name.size() < 80000) name += ".a";
  folder_.Write("d/intro.toml", Text(folder_.Read("d/intro.toml")) + "\n[" + name + "]\n");
  const auto built = Kit(folder_, {"build", "d"});
  EXPECT_EQ(built.exit_code, 1);
  EXPECT_NE(built.err.find("d/intro.toml:77: nests deeper than 256 levels"), std::string::npos)
      << built.err.substr(0, 300);
  EXPECT_EQ(folder_.Read("d/build/intro.-0"), bank);
}

}  // namespace
}  // namespace introkit::test
