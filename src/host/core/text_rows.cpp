/*
 * Builds the text row by row from the video BIOS's character cells, dropping trailing blanks and
 * skipping blank rows.
 */
#include "host/core/text_rows.h"

#include "platform/machine.h"

namespace host {

std::string NonBlankTextRows(const platform::Machine& machine) {
  const auto& bios = machine.video_bios();
  std::string out;
  for (int row = 0; row < platform::VideoBios::kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < platform::VideoBios::kTextColumns; ++column) {
      const uint8_t c = bios.TextCharacter(row, column);
      // A zero cell counts as a blank, so it cannot keep an otherwise empty row.
      line += static_cast<char>(c == 0 ? ' ' : c);
    }
    const size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    out += line.substr(0, end + 1) + "\n";
  }
  return out;
}

}  // namespace host
