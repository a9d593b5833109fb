// The script checker: walks the script as the player runs it and reports,
// with line numbers, what a viewer would see go wrong, and how long the
// intro plays. It only reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console.h"

namespace introkit {

// A finding's line is the script's, from 1, or 0 for the bank as a whole;
// its file is left for the command to name. An error stops the player.
using Finding = Problem;

// What the checker may look at: the members by name (matched as the player
// matches them) and the configuration record, when there is one.
struct ScriptSource {
  std::function<std::optional<std::vector<uint8_t>>(const std::string& name)> member;
  std::optional<std::vector<uint8_t>> config;  // TOVAK.CFG's bytes
};

struct ScriptReport {
  std::vector<Finding> findings;
  uint64_t retraces = 0;  // the whole run's waits, opening and fade included
  bool has_errors() const;
};

inline constexpr double kRetracesPerSecond = 70.086;

ScriptReport CheckScript(const ScriptSource& source);

// The findings in line order, each naming its file as the check reports
// it: the script for a line, the bank for the bank as a whole.
void NameFindings(std::vector<Finding>& findings, const std::string& script,
                  const std::string& bank);

}  // namespace introkit
