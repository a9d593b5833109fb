// `introkit build DIR [OUT]`: makes an intro folder's members from their
// sources as intro.toml says, converting only the sources that changed, and
// writes the bank "intro.-0", TOVAK.CFG and TOVAK.TOP into OUT, ready for
// `intro -RUN`.
#pragma once

#include <filesystem>
#include <optional>

#include "console.h"

namespace introkit::project {

inline constexpr char kBankFileName[] = "intro.-0";
inline constexpr char kDefaultOutName[] = "build";

// OUT defaults to DIR/build. Keeps the converted members in OUT/members and
// what they were made from in OUT/sources.tsv. 0 when the bank was written;
// 1, with each problem naming its file, when a source or intro.toml was
// refused (then the bank and the two files are left as they were).
int BuildCommand(const std::filesystem::path& folder,
                 const std::optional<std::filesystem::path>& out, Console& console);

}  // namespace introkit::project
