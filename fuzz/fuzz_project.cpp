// Fuzzes the two files `introkit build` reads from a folder it did not
// write itself: intro.toml, read into the members' recipes, and the build
// folder's sources.tsv. A project that is accepted names only members that
// can be stored and written as files, in printable ASCII, from sources named
// within the folder; one that is refused says why, with the file and line,
// and one that nests too deep is refused before the TOML reader sees it (its
// stack would run out); the state reads back as it was written. Deep nesting
// needs long inputs: run-fuzzers gives this target a larger -max_len
// (fuzz/options/fuzz_project).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_file.h"
#include "project/build_state.h"
#include "project/project_file.h"
#include "project/project_paths.h"
#include "project/toml_nesting.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const auto project = introkit::project::ParseProject(text, "intro.toml", &errors);
  const auto too_deep =
      introkit::project::LineNestingDeeperThan(text, introkit::project::kMaxTomlNesting);
  if (too_deep) {
    Check(!project && errors.size() == 1);
    Check(errors[0].rfind("intro.toml:" + std::to_string(*too_deep) + ": nests deeper", 0) == 0);
  }
  if (project) {
    Check(errors.empty() && !project->members.empty());
    for (const auto& member : project->members) {
      Check(!introkit::project::SourceNameProblem(member.source));
      for (const auto& source : member.sources)
        Check(!introkit::project::SourceNameProblem(source));
      Check(!introkit::MemberNameProblem(member.name));
      Check(introkit::IsSafeFileName(member.name));
      for (char c : member.name) Check(c >= 0x20 && c < 0x7F);
    }
  } else {
    Check(!errors.empty());
    for (const std::string& error : errors) Check(error.rfind("intro.toml:", 0) == 0);
  }
  const auto state = introkit::project::ParseBuildState(text);
  Check(introkit::project::ParseBuildState(introkit::project::FormatBuildState(state)) == state);
  return 0;
}
