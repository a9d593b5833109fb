#include "host/native/program_folder.h"

namespace host {

std::filesystem::path ProgramFolder(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    if (parameter.empty() || parameter[0] == '-') continue;
    std::error_code error;
    if (std::filesystem::is_directory(parameter, error)) return parameter;
  }
  return {};
}

}  // namespace host
