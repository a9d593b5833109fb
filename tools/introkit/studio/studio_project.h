// A project folder in the studio page: intro.toml and its sources, copied
// by the page into its own file system and built by `introkit build`'s own
// code into FOLDER/build, with its messages and limits. What the page cannot
// convert (a BDF font needs FreeType, which is not built for the page) is
// taken from the folder's own last build, FOLDER/build/intro.-0, as it came.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/build_state.h"
#include "project/project_file.h"

namespace introkit::studio {

struct ProjectBuild {
  bool built = false;                 // FOLDER/build holds the bank and its two files
  std::vector<std::string> problems;  // the build's messages, then what was taken from where
  std::string report;                 // the build's line on the bank it wrote
};

class PageProject {
 public:
  // The folder as the page copied it in. Its last build (build/intro.-0 and
  // build/sources.tsv, when it came with one) is read now, before the
  // page's builds replace them.
  explicit PageProject(std::filesystem::path folder);

  // `introkit build FOLDER` (without its check, which the page runs on the
  // script as it is edited), converting only what changed since the last.
  ProjectBuild Build();

  const std::filesystem::path& folder() const { return folder_; }
  // The file the script member is copied from, which the editor's text
  // goes back to; empty when the script is not copied from a file.
  std::filesystem::path ScriptSource() const;
  // The source file of a member whose file name is `file_name`: what a
  // dropped file of that name replaces. Empty when no member reads one.
  std::filesystem::path SourceNamed(std::string_view file_name) const;

 private:
  std::vector<std::string> TakeFromLastBuild(const project::Project& project);

  std::filesystem::path folder_;
  std::optional<std::vector<uint8_t>> last_bank_;
  project::BuildState last_state_;
  std::optional<project::Project> project_;  // as the last build read it
};

// Whether the page can run the member's conversion: not a font read
// through FreeType.
bool ConvertsInPage(const project::MemberRecipe& recipe);

// intro.toml for a bank that came without its project: each member copied
// from a file of its own name in lower case (`member_files`, in bank order),
// [config] with the fields of TOVAK.CFG (when there is one), and
// scores = "scores.top" when there is a score table.
std::string CopiedFileName(std::string_view member);
std::string CopyProjectText(const std::vector<std::string>& member_files,
                            std::optional<std::span<const uint8_t>> config, bool scores);
inline constexpr char kCopiedScoresFile[] = "scores.top";

}  // namespace introkit::studio
