// The interrupt vector table: one C++ handler per vector. A handler that
// passes an interrupt on calls the handler it found in the table before it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace platform {

using InterruptHandler = std::function<void()>;

class InterruptVectors {
 public:
  const InterruptHandler& Get(uint8_t vector) const { return table_[vector]; }
  void Set(uint8_t vector, InterruptHandler handler) { table_[vector] = std::move(handler); }

 private:
  std::array<InterruptHandler, 256> table_;
};

}  // namespace platform
