// The runtime services as one module: the configuration, the shutdown chain
// with the exit operation and the fatal-error screen, the heap blocks and the
// command-line switch test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/config.h"
#include "runtime/paragraphs.h"
#include "runtime/shutdown.h"

namespace platform {
class Machine;
}

namespace runtime {

inline constexpr uint8_t kFatalExit = 255;

class Runtime {
 public:
  explicit Runtime(platform::Machine& machine);

  // The configuration module's initialisation.
  void InitConfig() { LoadConfig(dos(), config, scores); }

  [[noreturn]] void ExitProgram(uint8_t code) { chain.ExitProgram(code); }
  // Text mode, the line "Aborted: (code) message" on row 2, then the exit.
  [[noreturn]] void FatalError(uint8_t code, std::string_view message);
  // Whether a parameter, upper-cased, equals `name`.
  bool HasSwitch(std::string_view name) const;
  // Text mode 3 and one line on standard output, then the exit: the ending
  // of the loaders that run out of memory.
  [[noreturn]] void ExitWithMessage(std::string_view line, uint8_t code);

  platform::Machine& machine;
  Config config;
  ScoreTable scores;
  ShutdownChain chain;
  HeapBlocks heap;

 private:
  platform::Dos& dos();
};

// ASCII a to z become A to Z; everything else stays.
std::string UpperCase(std::string_view text);

}  // namespace runtime
