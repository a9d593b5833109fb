/*
 * Joins the runtime services to one machine and gives the program its endings with a message,
 * which set text mode first, show their line and then leave through the shutdown chain.
 */
#include "runtime/runtime.h"

#include <algorithm>

#include "platform/machine.h"
#include "runtime/text_screen.h"

namespace runtime {

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

Runtime::Runtime(platform::Machine& machine)
    : machine(machine), chain(machine.dos()), heap(machine, chain) {}

platform::Dos& Runtime::dos() { return machine.dos(); }

void Runtime::FatalError(uint8_t code, std::string_view message) {
  machine.video_bios().SetMode(platform::VideoBios::kTextMode);
  dos().WriteConsole("\r\n\r\n\r\n\r\n\r\n");
  std::string line = "Aborted: (" + NumberToText(code) + ") ";
  line += message;
  // The limit of 255 characters includes the "Aborted" prefix, so a long message loses its end.
  if (line.size() > 255) line.resize(255);
  // The text begins in column 2, because WriteTextAt starts one cell after the column it is given.
  WriteTextAt(machine.memory(), 1, 2, line);
  ExitProgram(code);
}

bool Runtime::HasSwitch(std::string_view name) const {
  auto& dos = machine.dos();
  const uint16_t count = std::min<uint16_t>(dos.ParameterCount(), 255);
  for (uint16_t i = 1; i <= count; ++i) {
    // Only the parameter is upper-cased, so a name with small letters never matches.
    if (UpperCase(dos.Parameter(i)) == name) return true;
  }
  return false;
}

void Runtime::ExitWithMessage(std::string_view line, uint8_t code) {
  machine.video_bios().SetMode(platform::VideoBios::kTextMode);
  dos().WriteConsole(std::string(line) + "\r\n");
  ExitProgram(code);
}

}  // namespace runtime
