// The studio's project build, run natively: the font member, whose BDF
// source the page cannot read, comes from the folder's own last build and
// the build says so, noting when the source changed since; the bank is
// otherwise `introkit build`'s.
#include "studio/studio_project.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bank/bank_file.h"
#include "file_io.h"
#include "project/build.h"
#include "project/starter.h"
#include "support/temp_folder.h"

namespace introkit::studio {
namespace {

std::vector<uint8_t> MemberOf(const std::filesystem::path& bank, const std::string& name) {
  const auto bytes = ReadFile(bank, nullptr, kMaxBankFileBytes);
  if (!bytes) return {};
  const std::vector<BankEntry> entries = WalkBank(*bytes);
  const BankEntry* entry = FindMember(entries, name);
  return entry ? ExpandMember(*entry).bytes : std::vector<uint8_t>{};
}

struct FontCase {
  const char* name;
  bool font_edited;  // after the folder's last build
  const char* note_end;
};
const FontCase kFontCases[] = {
    {"the font as built", false,
     "(the page cannot convert this font: FreeType is not in the page)"},
    {"the font edited since", true, "; the source differs from the one that build was made from"},
};

TEST(PageProject, TheFontComesFromTheFoldersLastBuildAndTheBuildSaysSo) {
  for (const FontCase& test : kFontCases) {
    SCOPED_TRACE(test.name);
    test_support::TempFolder folder;
    const std::filesystem::path project = folder.path() / "p";
    std::ostringstream out, err;
    Console console{out, err};
    ASSERT_EQ(project::NewCommand(project, console), 0) << err.str();
    ASSERT_EQ(project::BuildCommand(project, std::nullopt, false, console), 0) << err.str();
    const std::filesystem::path bank = project / "build" / project::kBankFileName;
    const std::vector<uint8_t> font = MemberOf(bank, "TOVAK1.JFT");
    ASSERT_FALSE(font.empty());
    if (test.font_edited) std::ofstream(project / "font.bdf", std::ios::app) << "COMMENT later\n";
    // As the page copies the folder in: without the last build's members.
    std::filesystem::remove_all(project / "build" / "members");

    PageProject page(project);
    const ProjectBuild built = page.Build();
    EXPECT_TRUE(built.built);
    const std::string note = (project / "font.bdf").string() + ": member TOVAK1.JFT taken from " +
                             bank.string() + ", the folder's last build ";
    ASSERT_EQ(built.problems.size(), 1u);
    EXPECT_EQ(built.problems[0].rfind(note, 0), 0u) << built.problems[0];
    EXPECT_TRUE(built.problems[0].ends_with(test.note_end)) << built.problems[0];
    EXPECT_NE(built.report.find("8 members (7 converted)"), std::string::npos) << built.report;
    EXPECT_EQ(MemberOf(bank, "TOVAK1.JFT"), font);
    EXPECT_EQ(page.ScriptSource(), project / "intro.dlg");
    EXPECT_EQ(page.SourceNamed("003.png"), project / "docking" / "003.png");
  }
}

}  // namespace
}  // namespace introkit::studio
