// The host's settings of a test run come from the environment. Tests that
// start our programs, or read the settings in-process, see none of the
// developer's own INTRO_* variables: every variable with that prefix is
// dropped, whatever its name, so that settings added later are dropped too.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace test_support {

inline constexpr std::string_view kHostSettingPrefix = "INTRO_";

inline bool IsHostSetting(std::string_view entry) {
  return entry.substr(0, kHostSettingPrefix.size()) == kHostSettingPrefix;
}

// The current environment ("NAME=value" entries) without any INTRO_*
// variable, then the given variables.
inline std::vector<std::string> HermeticEnvironment(
    const std::map<std::string, std::string>& settings) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    // A variable the test sets replaces the parent's: the first one counts.
    const bool replaced = settings.count(text.substr(0, text.find('='))) > 0;
    if (!IsHostSetting(text) && !replaced) entries.push_back(text);
  }
  for (const auto& [name, value] : settings) entries.push_back(name + "=" + value);
  return entries;
}

// Removes every INTRO_* variable from this process's environment while it
// lives and puts the removed ones back afterwards.
class ScopedHostSettings {
 public:
  ScopedHostSettings() {
    for (char** entry = environ; entry && *entry; ++entry) {
      const std::string text = *entry;
      const size_t equals = text.find('=');
      if (!IsHostSetting(text) || equals == std::string::npos) continue;
      saved_[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : saved_) ::unsetenv(name.c_str());
  }
  ~ScopedHostSettings() {
    std::vector<std::string> set_here;
    for (char** entry = environ; entry && *entry; ++entry) {
      const std::string text = *entry;
      if (IsHostSetting(text)) set_here.push_back(text.substr(0, text.find('=')));
    }
    for (const std::string& name : set_here) ::unsetenv(name.c_str());
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  ScopedHostSettings(const ScopedHostSettings&) = delete;
  ScopedHostSettings& operator=(const ScopedHostSettings&) = delete;

 private:
  std::map<std::string, std::string> saved_;
};

}  // namespace test_support
