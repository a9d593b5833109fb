#include "script/script_lines.h"

#include "bank/bank.h"
#include "intro/driver.h"

namespace introkit {

std::string RunText(const ScriptLine& line) {
  std::string text = line.text.substr(0, intro::kStoredLineLength);
  if (!text.empty()) text.pop_back();  // the driver removes the last character
  return text;
}

std::vector<ScriptLine> ReadScriptLines(std::span<const uint8_t> member) {
  std::vector<ScriptLine> lines;
  size_t at = 0;
  bool eof = false;
  // One byte as the member reader gives it: a read at the end leaves the
  // byte as it was, and the end is reached with the last byte read.
  auto read = [&](uint8_t& byte) {
    if (at < member.size()) byte = member[at++];
    eof = at >= member.size();
  };
  // The driver reads lines while the member has not ended.
  do {
    ScriptLine line;
    uint8_t current = 0;
    while (!eof && current != '\n') {
      read(current);
      if (current == '\r') {
        ++line.carriage_returns;
        const size_t before = at;
        read(current);  // dropped; a line feed dropped here still ends the line
        if (at > before && current == '\n') line.ate_line_feed = true;
        continue;
      }
      ++line.characters;
      if (line.text.size() < bank::kMaxLine) line.text.push_back(static_cast<char>(current));
    }
    lines.push_back(std::move(line));
  } while (!eof);
  return lines;
}

}  // namespace introkit
