// Fuzzes the two files `introkit build` reads from a folder it did not
// write itself: intro.toml, read into the members' recipes, and the build
// folder's sources.tsv. A project that is accepted names only members that
// can be stored and written as files, in printable ASCII; one that is refused says why, with
// the file and line; the state reads back as it was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_file.h"
#include "project/build_state.h"
#include "project/project_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  const auto project = introkit::project::ParseProject(text, "intro.toml", &errors);
  if (project) {
    Check(errors.empty() && !project->members.empty());
    for (const auto& member : project->members) {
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
