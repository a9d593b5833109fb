// The command line of introkit, built from a table of commands: each names
// its group, its arguments and options with their help, and what it runs.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console.h"

namespace introkit {

// What the command line gave, by argument or option name ("IN", "--mode").
class Arguments {
 public:
  std::map<std::string, std::vector<std::string>> values;
  std::map<std::string, std::string> single;  // where the parser puts one-value arguments

  bool Has(const std::string& name) const;
  std::string Text(const std::string& name) const;  // "" when not given
  std::vector<std::string> Texts(const std::string& name) const;
  std::filesystem::path Path(const std::string& name) const { return Text(name); }
  std::vector<std::filesystem::path> Paths(const std::string& name) const;
};

struct Argument {
  enum class Count { kOne, kOptional, kOneOrMore, kAny };
  Argument(std::string name_, std::string help_, Count count_ = Count::kOne)
      : name(std::move(name_)), help(std::move(help_)), count(count_) {}
  std::string name;
  std::string help;
  Count count = Count::kOne;
};

using Check = std::function<std::string(const std::string&)>;

struct Option {
  Option(std::string name_, std::string help_, bool flag_ = false, std::string default_ = "",
         Check check_ = nullptr)
      : name(std::move(name_)),
        help(std::move(help_)),
        flag(flag_),
        default_value(std::move(default_)),
        check(std::move(check_)) {}
  std::string name;  // "--mode"; "-C,--directory" for a short name as well
  std::string help;
  bool flag = false;          // takes no value
  std::string default_value;  // shown in --help and taken when not given
  Check check;                // "" when the value is acceptable, else why not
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
Check OneOf(std::vector<std::string> values);
Check NumberIn(double lowest, double highest);

// Parses argv by the table, runs the command chosen and returns its exit
// status (2 when the command line is wrong).
int RunCommandLine(int argc, char** argv, const std::vector<CommandGroup>& groups,
                   const std::vector<CommandEntry>& commands, Console& console);

// The toolkit's commands.
std::vector<CommandGroup> CommandGroups();
std::vector<CommandEntry> Commands();

}  // namespace introkit
