// What `intro --help` and `intro --version` print. Any other command line,
// with or without the switch, goes to the program unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The text for a command line of exactly "--help" or "--version"; none otherwise.
std::optional<std::string> InformationRequest(const std::vector<std::string>& parameters);

}  // namespace host
