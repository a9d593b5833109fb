// The command line of introkit, built from a table of commands: each names
// its group, its arguments and options with their help, and what it runs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console.h"

namespace introkit {

// What the command line gave, by argument or option name ("IN", "--mode").
class Arguments {
 public:
  std::map<std::string, std::vector<std::string>> values;

  bool Has(const std::string& name) const;
  std::string Text(const std::string& name) const;  // "" when not given
  std::vector<std::string> Texts(const std::string& name) const;
  std::filesystem::path Path(const std::string& name) const { return Text(name); }
  std::vector<std::filesystem::path> Paths(const std::string& name) const;
};

struct Argument {
  enum class Count { kOne, kOptional, kOneOrMore, kAny };
  std::string name;
  std::string help;
  Count count = Count::kOne;
};

struct Option {
  std::string name;  // "--mode"; "-C,--directory" for a short name as well
  std::string help;
  bool flag = false;          // takes no value
  std::string default_value;  // shown in --help and taken when not given
  // "" when the value is acceptable, else why not.
  std::function<std::string(const std::string&)> check;
};

struct CommandEntry {
  std::string group;  // "" for a command of its own ("build")
  std::string name;
  std::string summary;
  std::vector<Argument> arguments;
  std::vector<Option> options;
  std::string footer;
  std::function<int(const Arguments&, Console&)> run;
};

struct CommandGroup {
  std::string name;
  std::string summary;
};

// Checks for options.
std::function<std::string(const std::string&)> OneOf(std::vector<std::string> values);
std::function<std::string(const std::string&)> NumberIn(double lowest, double highest);

// Parses argv by the table, runs the command chosen and returns its exit
// status (2 when the command line is wrong).
int RunCommandLine(int argc, char** argv, const std::vector<CommandGroup>& groups,
                   const std::vector<CommandEntry>& commands, Console& console);

// The toolkit's commands.
std::vector<CommandGroup> CommandGroups();
std::vector<CommandEntry> Commands();

}  // namespace introkit
