/*
 * Hands out address ranges from a map of free blocks ordered by start, and merges them when they
 * return. Allocated blocks are not recorded, so the caller supplies the size again on return.
 */
#include "platform/heap.h"

#include <algorithm>
#include <iterator>

namespace platform {

Heap::Heap(uint32_t kilobytes)
    : start_(kArenaStart),
      end_(kArenaStart +
           std::min<uint64_t>(uint64_t{kilobytes} * 1024, kArenaLimit - kArenaStart)) {
  if (end_ > start_) free_[start_] = end_ - start_;
}

std::optional<uint32_t> Heap::Allocate(uint32_t size) {
  // A request of 0 bytes still gets one granule, so that every block has an
  // address of its own.
  const uint64_t need = size == 0 ? kGranularity : RoundUp(size);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t linear = it->first;
    // A request of 13 bytes needs 16; taken from a 64-byte block, it leaves 48 free at linear +
    // 16.
    const uint32_t rest = it->second - static_cast<uint32_t>(need);
    free_.erase(it);
    if (rest > 0) free_[linear + static_cast<uint32_t>(need)] = rest;
    return linear;
  }
  return std::nullopt;
}

// Free blocks never overlap, so checking the first one at or after linear and the one before it is
// enough.
bool Heap::OverlapsFree(uint32_t linear, uint32_t size) const {
  auto next = free_.lower_bound(linear);
  if (next != free_.end() && next->first < linear + size) return true;
  if (next != free_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second > linear) return true;
  }
  return false;
}

void Heap::Free(uint32_t linear, uint32_t requested) {
  const uint64_t rounded = RoundUp(requested);
  // Comparing with end_ - linear avoids a sum that could wrap in 32 bits.
  if (rounded == 0 || linear < start_ || linear > end_ || rounded > end_ - linear) return;
  const uint32_t size = static_cast<uint32_t>(rounded);
  if ((linear - start_) % kGranularity != 0 || OverlapsFree(linear, size)) return;
  auto [it, inserted] = free_.emplace(linear, size);
  // The following block is joined first, so the preceding one can then absorb the whole result.
  auto next = std::next(it);
  if (next != free_.end() && it->first + it->second == next->first) {
    it->second += next->second;
    free_.erase(next);
  }
  if (it != free_.begin()) {
    auto prev = std::prev(it);
    if (prev->first + prev->second == it->first) {
      prev->second += it->second;
      free_.erase(it);
    }
  }
}

uint32_t Heap::LargestFree() const {
  uint32_t largest = 0;
  for (const auto& [linear, size] : free_) largest = std::max(largest, size);
  return largest;
}

uint32_t Heap::TotalFree() const {
  uint32_t total = 0;
  for (const auto& [linear, size] : free_) total += size;
  return total;
}

}  // namespace platform
