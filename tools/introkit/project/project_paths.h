// Where a build reads and writes. It reads sources only from inside the
// intro folder, as they are found there through any link, and writes only
// into an output folder of its own: a symbolic link where the build keeps its
// folders is refused, one in place of a file it writes is replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace introkit::project {

// Why a source's name as intro.toml gives it leads out of the intro folder
// (an absolute path, or ".." above it); nullopt when it stays inside.
std::optional<std::string> SourceNameProblem(const std::filesystem::path& name);

// Why `file` (a path under `folder`) is found outside `folder` once its
// links are followed; nullopt when it lies inside (or does not exist, for
// its reader to report).
std::optional<std::string> SourcePlaceProblem(const std::filesystem::path& folder,
                                              const std::filesystem::path& file);

// Makes `out` and its `members` folder, refusing a symbolic link or anything
// but a folder in their place. `out` itself may be a link when the person
// named it (`named`); the default folder inside the project may not, since
// the project may come from someone else. The message on failure.
std::optional<std::string> PrepareOutputFolders(const std::filesystem::path& out, bool named,
                                                const std::filesystem::path& members);

// Whether `path` is a regular file itself, not a link to one.
bool IsOwnRegularFile(const std::filesystem::path& path);

}  // namespace introkit::project
