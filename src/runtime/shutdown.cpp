/*
 * Runs the shutdown procedures one by one, detaching each from the head before the call so that it
 * can put back the one it replaced.
 */
#include "runtime/shutdown.h"

#include "platform/dos.h"

namespace runtime {

ShutdownProcedure ShutdownChain::RegisterShutdown(ShutdownProcedure procedure) {
  ShutdownProcedure previous = std::move(head_);
  head_ = std::move(procedure);
  return previous;
}

void ShutdownChain::ExitProgram(uint8_t code) {
  exit_code_ = code;
  while (head_) {
    ShutdownProcedure procedure = std::move(head_);
    // A moved-from std::function has no guaranteed state; without this the loop might run the same
    // procedure again.
    head_ = nullptr;
    procedure();
  }
  dos_.Terminate(exit_code_);
}

}  // namespace runtime
