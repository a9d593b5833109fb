#include "platform/zeroed_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

BlockPool::~BlockPool() {
  for (const Kept& block : kept_) std::free(block.bytes);
}

uint8_t* BlockPool::Take(size_t size) {
  const auto it =
      std::find_if(kept_.begin(), kept_.end(), [size](const Kept& k) { return k.size == size; });
  if (it == kept_.end()) return nullptr;
  uint8_t* bytes = it->bytes;
  kept_.erase(it);
  std::memset(bytes, 0, size);
  return bytes;
}

void BlockPool::Give(uint8_t* bytes, size_t size) {
  if (kept_.size() >= kMostKept) {
    std::free(bytes);
    return;
  }
  kept_.push_back({bytes, size});
}

ZeroedBlock::ZeroedBlock(size_t size, std::shared_ptr<BlockPool> pool)
    : pool_(std::move(pool)), bytes_(pool_ ? pool_->Take(size) : nullptr), size_(size) {
  if (!bytes_) bytes_ = static_cast<uint8_t*>(std::calloc(size, 1));
  if (!bytes_) throw std::bad_alloc();
}

ZeroedBlock::~ZeroedBlock() {
  if (pool_)
    pool_->Give(bytes_, size_);
  else
    std::free(bytes_);
}

}  // namespace platform
