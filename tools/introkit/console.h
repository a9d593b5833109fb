// What every command shares: where its report and its messages go, and the
// exit statuses of the toolkit.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace introkit {

// One rule for every command: warnings alone leave the status at 0.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDataProblem = 1;  // the data has errors, or a conversion was refused
inline constexpr int kExitUsage = 2;        // the command line was wrong
inline constexpr char kExitRule[] =
    "Exit status: 0 fine (warnings alone give 0), 1 the data has errors, 2 the command line is "
    "wrong.";

// A problem in a file, as every command reports it: "FILE:LINE: error: text"
// for a text file, "FILE: byte N: error: text" for a binary one, "FILE:
// error: text" for the file as a whole.
struct Problem {
  enum class Severity { kNote, kWarning, kError };  // an error is what the player cannot take
  std::string file;
  size_t line = 0;                 // from 1; 0 when the problem has no line
  std::optional<uint64_t> offset;  // a byte offset into the file, when it has one
  Severity severity = Severity::kError;
  std::string text;
};

std::string FormatProblem(const Problem& problem);
// The exit status the problems give: 1 with an error among them, else 0.
int ExitStatus(std::span<const Problem> problems);
// Prints each problem on a line of its own and returns their exit status. A
// checking command prints to its report, any other command to its messages.
int Report(std::span<const Problem> problems, std::ostream& stream);

struct Console {
  std::ostream& out;  // the report a command produces
  std::ostream& err;  // problems, each naming the file (and the member)
};

// The most of an input that a message quotes, so that one absurd line or
// name cannot flood the terminal.
inline constexpr size_t kMaxQuotedBytes = 200;

// A name as it can be printed: bytes outside printable ASCII become \xNN; of
// a longer one its first 200 bytes, then how many more there are.
std::string Printable(std::string_view name);
// Printable(text) in double quotes.
std::string Quoted(std::string_view text);

}  // namespace introkit
