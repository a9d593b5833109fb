/*
 * Answers whether a source lies within the intro folder and gets the build's output folders ready.
 * A source is judged twice: SourceNameProblem looks at the written name alone, and
 * SourcePlaceProblem at where the file really is on disk. The functions that return an optional
 * string give the reason for a refusal, or nullopt when there is none.
 */
#include "project_paths.h"

#include <system_error>

namespace introkit::project {

namespace {

// Whether `path`, already normal, begins with "..".
bool LeadsUp(const std::filesystem::path& path) { return !path.empty() && *path.begin() == ".."; }

// Makes `folder` when it is missing, without following a link in its place.
std::optional<std::string> OwnFolder(const std::filesystem::path& folder, bool link_allowed) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(folder, ec);
  // An allowed link falls through to is_directory below, which follows it: a link to a folder
  // passes, a link to a file is refused.
  if (status.type() == std::filesystem::file_type::symlink && !link_allowed) {
    return folder.string() +
           ": is a symbolic link; the build writes only into a folder of its own there (remove "
           "the link)";
  }
  if (status.type() == std::filesystem::file_type::not_found) {
    // Makes one level only, so the folder above must already exist.
    std::filesystem::create_directory(folder, ec);
    if (ec) return folder.string() + ": cannot create the folder (" + ec.message() + ")";
    return std::nullopt;
  }
  if (!std::filesystem::is_directory(folder, ec))
    return folder.string() + ": is in the way of the build's folder (not a folder)";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> SourceNameProblem(const std::filesystem::path& name) {
  // Tests for any root, not just a full absolute path, so "C:a.png" is refused on Windows too.
  if (name.has_root_path()) return "is an absolute path; sources are named within the intro folder";
  // Normalised first, so "a/../b.png" passes as "b.png" while "a/../../b.png" becomes "../b.png"
  // and is refused.
  if (LeadsUp(name.lexically_normal()))
    return "leads out of the intro folder; sources are named within it";
  return std::nullopt;
}

std::optional<std::string> SourcePlaceProblem(const std::filesystem::path& folder,
                                              const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return std::nullopt;
  // Both sides are resolved, since the intro folder may itself be reached through a link. With the
  // root at /p/intro, a target of /p/other/a.png gives "../other/a.png" and is refused.
  const auto root = std::filesystem::canonical(folder, ec);
  if (ec) return folder.string() + ": cannot be resolved (" + ec.message() + ")";
  const auto target = std::filesystem::canonical(file, ec);
  if (ec) return file.string() + ": cannot be resolved (" + ec.message() + ")";
  const auto relative = target.lexically_relative(root);
  if (relative.empty() || LeadsUp(relative)) {
    return file.string() +
           ": is a symbolic link to a file outside the intro folder; sources lie within it";
  }
  return std::nullopt;
}

std::optional<std::string> PrepareOutputFolders(const std::filesystem::path& out, bool named,
                                                const std::filesystem::path& members) {
  // The folders above OUT are the person's, made as they name them; OUT and
  // its members are the build's.
  std::error_code ec;
  // A failure here is not reported at once; it shows when OwnFolder cannot create `out`.
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (auto problem = OwnFolder(out, named)) return problem;
  return OwnFolder(members, false);
}

bool IsOwnRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

}  // namespace introkit::project
