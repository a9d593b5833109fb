// For the fuzzers that make a machine for every input: one pool of memory
// blocks for all of them (platform/zeroed_block.h), so that an input pays
// for clearing its machine's megabyte, not for mapping it afresh.
#pragma once

#include <memory>

#include "platform/zeroed_block.h"

namespace fuzz_support {

inline const std::shared_ptr<platform::BlockPool>& KeptBlocks() {
  static const auto pool = std::make_shared<platform::BlockPool>();
  return pool;
}

}  // namespace fuzz_support
