/*
 * Turns problems and raw names into terminal text, and a list of problems into an exit status.
 * Report writes each problem through FormatProblem, then takes its return value from ExitStatus,
 * so the printed lines and the status come from the same list.
 */
#include "console.h"

#include <cstdint>

namespace introkit {

std::string Printable(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name.substr(0, kMaxQuotedBytes)) {
    // Where char is signed, bytes from 0x80 up would be negative and index before kHex; as
    // uint8_t, 0xE9 gives \xE9.
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  // The limit counts input bytes, not escaped output: a 250-byte name ends in "... (50 bytes
  // more)".
  if (name.size() > kMaxQuotedBytes)
    out += "... (" + std::to_string(name.size() - kMaxQuotedBytes) + " bytes more)";
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + Printable(text) + "\""; }

std::string FormatProblem(const Problem& problem) {
  static constexpr const char* kSeverity[] = {"note", "warning", "error"};
  std::string text = problem.file;
  if (problem.line > 0) {
    text += ":" + std::to_string(problem.line);
  } else if (problem.offset) {
    text += ": byte " + std::to_string(*problem.offset);
  }
  text += ": ";
  // Indexed by the enumerator's value, so kSeverity must keep the order of Problem::Severity.
  text += kSeverity[static_cast<size_t>(problem.severity)];
  return text + ": " + problem.text;
}

int ExitStatus(std::span<const Problem> problems) {
  for (const Problem& problem : problems) {
    if (problem.severity == Problem::Severity::kError) return kExitDataProblem;
  }
  return kExitOk;
}

int Report(std::span<const Problem> problems, std::ostream& stream) {
  for (const Problem& problem : problems) stream << FormatProblem(problem) << "\n";
  return ExitStatus(problems);
}

}  // namespace introkit
