/*
 * Supplies zeroed blocks and recycles them through an optional shared pool. The pool never clears
 * anything itself, so a block has to be zero again before it is given back.
 */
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
  // Dropping the entry passes ownership to the caller; the pool's destructor will no longer free
  // it.
  kept_.erase(it);
  return bytes;
}

void BlockPool::Give(uint8_t* bytes, size_t size) {
  if (kept_.size() >= kMostKept) {
    std::free(bytes);
    return;
  }
  kept_.push_back({bytes, size});
}

namespace {

unsigned PartShift(size_t size, size_t parts) {
  // With 64 parts, a block of 1 MiB ends at shift 14, parts of 16 KiB, while one of up to 256 KiB
  // stays at 4 KiB pages.
  unsigned shift = 12;  // a page at least
  while ((size_t{1} << shift) * parts < size) ++shift;
  return shift;
}

}  // namespace

ZeroedBlock::ZeroedBlock(size_t size, std::shared_ptr<BlockPool> pool)
    : pool_(std::move(pool)),
      bytes_(pool_ ? pool_->Take(size) : nullptr),
      size_(size),
      part_shift_(PartShift(size, kParts)) {
  if (!bytes_) bytes_ = static_cast<uint8_t*>(std::calloc(size, 1));
  if (!bytes_) throw std::bad_alloc();
}

ZeroedBlock::~ZeroedBlock() {
  if (!pool_) {
    std::free(bytes_);
    return;
  }
  ClearWritten();
  pool_->Give(bytes_, size_);
}

void ZeroedBlock::ClearWritten() {
  const size_t part_bytes = size_t{1} << part_shift_;
  // A small block ends before part 64, and its last part may be short: of 5000 bytes the second
  // part clears 904.
  for (size_t part = 0; part < kParts && part * part_bytes < size_; ++part) {
    if (written_parts_ & (uint64_t{1} << part))
      std::memset(bytes_ + part * part_bytes, 0, std::min(part_bytes, size_ - part * part_bytes));
  }
  written_parts_ = 0;
}

}  // namespace platform
