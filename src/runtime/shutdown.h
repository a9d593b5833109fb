// The exit operation and the chain of shutdown procedures by which the
// modules give back the hardware they took over.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {
class Dos;
}

namespace runtime {

using ShutdownProcedure = std::function<void()>;

class ShutdownChain {
 public:
  explicit ShutdownChain(platform::Dos& dos) : dos_(dos) {}

  // Makes `procedure` the head; returns the head it replaced, which the
  // registering module keeps and puts back when its procedure has run.
  [[nodiscard]] ShutdownProcedure RegisterShutdown(ShutdownProcedure procedure);
  void SetHead(ShutdownProcedure head) { head_ = std::move(head); }
  bool HasHead() const { return static_cast<bool>(head_); }

  // Runs the chain, then ends the process with the code (the last one
  // recorded: an exit from inside a shutdown procedure ends at once).
  [[noreturn]] void ExitProgram(uint8_t code);
  uint8_t exit_code() const { return exit_code_; }

 private:
  platform::Dos& dos_;
  ShutdownProcedure head_;
  uint8_t exit_code_ = 0;
};

}  // namespace runtime
