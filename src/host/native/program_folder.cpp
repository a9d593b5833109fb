#include "host/native/program_folder.h"

namespace host {

std::filesystem::path ProgramFolder(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (parameter.empty() || parameter[0] == '-') continue;
    std::error_code error;
    if (std::filesystem::is_directory(parameter, error)) return parameter;
    // Written as a path, it is meant as the folder even where it is not
    // there: the run then says that no bank is in it, naming it, rather
    // than looking in the current folder.
    if (parameter.find('/') != std::string::npos &&
        !std::filesystem::exists(std::filesystem::symlink_status(parameter, error)))
      return parameter;
  }
  return {};
}

}  // namespace host
