/*
 * Registers a table of commands with CLI11, parses argv against it and runs the one command
 * chosen. Names are looked up in the table before parsing, so that an unknown group or command
 * gets its own message. While parsing, one-value arguments land in `single`; the chosen command's
 * callback then copies them, with flags and defaults, into `values`, which the accessors read. The
 * command itself runs only after parsing has ended, so its exceptions are reported apart from
 * usage errors.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "console.h"

namespace introkit {

bool Arguments::Has(const std::string& name) const {
  // A key with an empty list counts as not given: binding a list argument creates its entry before
  // anything is parsed.
  const auto found = values.find(name);
  return found != values.end() && !found->second.empty();
}

std::string Arguments::Text(const std::string& name) const {
  const auto found = values.find(name);
  return found == values.end() || found->second.empty() ? std::string() : found->second[0];
}

std::vector<std::string> Arguments::Texts(const std::string& name) const {
  const auto found = values.find(name);
  return found == values.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::filesystem::path> Arguments::Paths(const std::string& name) const {
  const auto texts = Texts(name);
  return {texts.begin(), texts.end()};
}

// The list is captured by value because the returned check outlives this call. The comparison is
// exact, so spellings in another case must be listed too.
Check OneOf(std::vector<std::string> values) {
  return [values](const std::string& text) -> std::string {
    for (const std::string& value : values) {
      if (value == text) return "";
    }
    std::string list;
    for (const std::string& value : values) list += (list.empty() ? "" : ", ") + value;
    return Quoted(text) + " is not one of " + list;
  };
}

Check NumberIn(double lowest, double highest) {
  return [lowest, highest](const std::string& text) -> std::string {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves `end` at the first character it could not use, so "12x" fails on the 'x'.
    // Empty text needs its own test because `end` then points at the terminator. The negated range
    // test also refuses NaN, which compares false with both bounds.
    if (text.empty() || *end != '\0' || !(value >= lowest && value <= highest)) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", lowest, highest);
      return Quoted(text) + " is not a number from " + range;
    }
    return "";
  };
}

namespace {

// The option's name as the arguments know it: its long form.
std::string Key(const std::string& name) {
  // "-C,--directory" gives "--directory"; a name without a comma is returned whole.
  const size_t comma = name.rfind(',');
  return comma == std::string::npos ? name : name.substr(comma + 1);
}

// Adds one command: every argument and option writes into `values`, and the
// callback stores what runs once parsing is done.
void AddCommand(CLI::App& parent, const CommandEntry& entry, Arguments& arguments,
                const CommandEntry*& chosen) {
  // CLI11 keeps references into `arguments`, and the callback keeps references to `entry` and
  // `chosen`, so all three must stay in place until parsing is over.
  CLI::App* sub = parent.add_subcommand(entry.name, entry.summary);
  if (!entry.footer.empty()) sub->footer(entry.footer);
  for (const Argument& argument : entry.arguments) {
    const bool one =
        argument.count == Argument::Count::kOne || argument.count == Argument::Count::kOptional;
    // operator[] makes the map entry that the option is bound to; std::map does not move its
    // entries when more are added, so the binding holds.
    CLI::Option* option =
        one ? sub->add_option(argument.name, arguments.single[argument.name], argument.help)
            : sub->add_option(argument.name, arguments.values[argument.name], argument.help);
    if (argument.count == Argument::Count::kOne || argument.count == Argument::Count::kOneOrMore)
      option->required();
  }
  for (const Option& option : entry.options) {
    CLI::Option* added = nullptr;
    if (option.flag) {
      added = sub->add_flag(option.name, option.help);
    } else {
      added = sub->add_option(option.name, arguments.single[Key(option.name)], option.help);
      // This text is for the help alone; the callback puts the default in, so the check below is
      // not run on it.
      if (!option.default_value.empty()) added->default_str(option.default_value);
    }
    if (option.check) added->check(CLI::Validator(option.check, "VALUE"));
  }
  sub->callback([sub, &entry, &arguments, &chosen] {
    chosen = &entry;
    for (const Argument& argument : entry.arguments) {
      // Every one-value argument has had an entry in `single` since registration, so only the
      // parser's count tells whether it was given. List arguments have none there and are already
      // in `values`.
      if (sub->count(argument.name) > 0 && arguments.single.count(argument.name))
        arguments.values[argument.name] = {arguments.single[argument.name]};
    }
    for (const Option& option : entry.options) {
      const std::string key = Key(option.name);
      if (option.flag && sub->count(key) > 0) arguments.values[key] = {"1"};
      if (!option.flag && sub->count(key) > 0) arguments.values[key] = {arguments.single[key]};
      // Defaults go in last and only where nothing was given, so Has is true afterwards for an
      // option with a default.
      if (!option.flag && !option.default_value.empty() && arguments.values[key].empty())
        arguments.values[key] = {option.default_value};
    }
  });
}

bool IsWord(const char* argument) { return argument[0] != '-'; }

bool IsGroup(const std::vector<CommandGroup>& groups, const std::string& name) {
  return std::any_of(groups.begin(), groups.end(),
                     [&](const CommandGroup& g) { return g.name == name; });
}

// The message for a command name the table does not hold, or "".
std::string UnknownCommand(int argc, char** argv, const std::vector<CommandGroup>& groups,
                           const std::vector<CommandEntry>& commands) {
  // A missing name or a leading dash is left to the parser, which handles --help and usage errors.
  if (argc < 2 || !IsWord(argv[1])) return "";
  const std::string first = argv[1];
  if (!IsGroup(groups, first)) {
    const bool command = std::any_of(commands.begin(), commands.end(), [&](const CommandEntry& c) {
      return c.group.empty() && c.name == first;
    });
    return command ? "" : "introkit: unknown command " + Quoted(first) + " (see introkit --help)";
  }
  if (argc < 3 || !IsWord(argv[2])) return "";
  const std::string second = argv[2];
  const bool known = std::any_of(commands.begin(), commands.end(), [&](const CommandEntry& c) {
    return c.group == first && c.name == second;
  });
  return known ? ""
               : "introkit: unknown command \"" + Printable(first) + " " + Printable(second) +
                     "\" (see introkit " + Printable(first) + " --help)";
}

// The words of the command line that name its command: "introkit", then
// the group and the command as far as they are given (UnknownCommand has
// refused names the table does not hold).
struct CommandWords {
  std::string path = "introkit";
  bool names_command = false;  // false: no command yet, only a group or nothing
};

CommandWords WordsOf(int argc, char** argv, const std::vector<CommandGroup>& groups) {
  CommandWords words;
  if (argc < 2 || !IsWord(argv[1])) return words;
  words.path += " " + Printable(argv[1]);
  const bool group = IsGroup(groups, argv[1]);
  words.names_command = !group;
  if (group && argc >= 3 && IsWord(argv[2])) {
    words.path += " " + Printable(argv[2]);
    words.names_command = true;
  }
  return words;
}

}  // namespace

int RunCommandLine(int argc, char** argv, const std::vector<CommandGroup>& groups,
                   const std::vector<CommandEntry>& commands, Console& console) {
  if (const std::string unknown = UnknownCommand(argc, argv, groups, commands); !unknown.empty()) {
    console.err << unknown << "\n";
    return kExitUsage;
  }
  CLI::App app{"introkit: make and examine the intro's data files"};
  app.footer(std::string(kExitRule) +
             "\nintrokit COMMAND --help describes a command; the manual page introkit(1) and "
             "tools/introkit/README.md describe them all.");
  app.require_subcommand(1);
  std::map<std::string, CLI::App*> group_apps;
  for (const CommandGroup& group : groups) {
    CLI::App* sub = app.add_subcommand(group.name, group.summary);
    sub->require_subcommand(1);
    sub->footer(kExitRule);
    group_apps[group.name] = sub;
  }
  // Each command parses into its own arguments, so that two commands that
  // share an argument's name do not share its values.
  std::vector<Arguments> arguments(commands.size());
  const CommandEntry* chosen = nullptr;
  for (size_t i = 0; i < commands.size(); ++i) {
    const CommandEntry& entry = commands[i];
    // A command's group must be in `groups`: at() throws otherwise, before the try blocks below.
    AddCommand(entry.group.empty() ? app : *group_apps.at(entry.group), entry, arguments[i],
               chosen);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports a help request as a ParseError with exit code 0, so it is not treated as a
    // mistake and its text goes to console.out.
    if (e.get_exit_code() == 0)
      return app.exit(e, console.out, console.err) == 0 ? kExitOk : kExitUsage;
    const CommandWords words = WordsOf(argc, argv, groups);
    if (!words.names_command) {
      // No command named yet: the list of those to choose from.
      const auto group = argc >= 2 ? group_apps.find(argv[1]) : group_apps.end();
      console.err << (group == group_apps.end() ? app.help() : group->second->help());
      return kExitUsage;
    }
    console.err << words.path << ": " << e.what() << " (see " << words.path << " --help)\n";
    return kExitUsage;
  }
  if (!chosen) return kExitUsage;
  try {
    // `chosen` points into `commands`, so its distance from the start is also the index of its own
    // Arguments.
    return chosen->run(arguments[static_cast<size_t>(chosen - commands.data())], console);
  } catch (const std::exception& e) {
    console.err << "introkit: " << e.what() << "\n";
    return kExitDataProblem;
  }
}

}  // namespace introkit
