// The script member's lines exactly as the player reads them: the line
// reader keeps a line feed as the line's last character, drops a carriage
// return together with the byte after it, keeps at most 255 characters, and
// the driver stores the first 122 of each of the first 70 lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace introkit {

struct ScriptLine {
  std::string text;             // as the line reader returns it (at most 255 characters)
  size_t carriage_returns = 0;  // each dropped with the byte after it
  bool ate_line_feed = false;   // a carriage return took the line feed that would end it
  size_t characters = 0;        // before the cut to 255: what the member holds for the line
};

// The line as the driver runs it: its first 122 characters, less the last
// one (the line end, where it has one).
std::string RunText(const ScriptLine& line);

// Every line the reader returns, in order, until the member's end. An empty
// member gives one line holding a NUL, as the reader gives it.
std::vector<ScriptLine> ReadScriptLines(std::span<const uint8_t> member);

}  // namespace introkit
