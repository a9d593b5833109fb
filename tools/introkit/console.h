// What every command shares: where its report and its messages go, and the
// exit statuses of the toolkit.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace introkit {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDataProblem = 1;  // the input has problems, or a conversion was refused
inline constexpr int kExitUsage = 2;        // the command line was wrong

struct Console {
  std::ostream& out;  // the report a command produces
  std::ostream& err;  // problems, each naming the file (and the member)
};

// A name as it can be printed: bytes outside printable ASCII become \xNN.
std::string Printable(std::string_view name);

}  // namespace introkit
