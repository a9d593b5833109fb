#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using platform::Heap;

constexpr uint32_t kKiB = 1024;

uint32_t Take(Heap& heap, uint32_t size) {
  const std::optional<uint32_t> block = heap.Allocate(size);
  EXPECT_TRUE(block.has_value()) << size;
  return block.value_or(0);
}

TEST(Heap, RoundsToEightBytesSoBlocksStartAtParagraphOffsetZeroOrEight) {
  Heap heap(64);
  const uint32_t total = heap.TotalFree();
  std::vector<uint32_t> blocks;
  for (uint32_t size : {1u, 8u, 9u, 0u, 17u, 3u}) blocks.push_back(Take(heap, size));
  // 8 + 8 + 16 + 8 (a request of 0 still gets one granule) + 24 + 8 bytes.
  const std::vector<uint32_t> expected_offsets = {0, 8, 16, 32, 40, 64};
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i] - heap.arena_start(), expected_offsets[i]) << i;
    EXPECT_TRUE(blocks[i] % 16 == 0 || blocks[i] % 16 == 8) << blocks[i];
  }
  EXPECT_EQ(heap.TotalFree(), total - 72);
}

TEST(Heap, ArenaIsCutAtTheEndOfConventionalMemory) {
  Heap heap(4096);
  EXPECT_EQ(heap.arena_end(), Heap::kArenaLimit);
  EXPECT_EQ(heap.TotalFree(), Heap::kArenaLimit - Heap::kArenaStart);
  Heap empty(0);
  EXPECT_EQ(empty.TotalFree(), 0u);
  EXPECT_FALSE(empty.Allocate(1).has_value());
}

TEST(Heap, FirstFitTakesTheLowestHoleLargeEnough) {
  Heap heap(64);
  const uint32_t a = Take(heap, 16);
  const uint32_t b = Take(heap, 64);
  Take(heap, 16);
  const uint32_t d = Take(heap, 128);
  Take(heap, 16);
  heap.Free(b, 64);
  heap.Free(d, 128);

  EXPECT_EQ(Take(heap, 48), b);       // the first hole, though the second is larger
  EXPECT_EQ(Take(heap, 100), d);      // the 16 bytes left of b are too small
  EXPECT_EQ(Take(heap, 16), b + 48);  // the rest of the first hole
  heap.Free(a, 16);
  EXPECT_EQ(Take(heap, 8), a);
}

TEST(Heap, FreeJoinsNeighboursInAnyOrder) {
  for (const std::vector<int>& order : std::vector<std::vector<int>>{
           {0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(order));
    Heap heap(16);
    const uint32_t whole = heap.TotalFree();
    const uint32_t blocks[3] = {Take(heap, 40), Take(heap, 24), Take(heap, whole - 64)};
    const uint32_t sizes[3] = {40, 24, whole - 64};
    EXPECT_EQ(heap.TotalFree(), 0u);
    for (int i : order) heap.Free(blocks[i], sizes[i]);
    EXPECT_EQ(heap.LargestFree(), whole);
    EXPECT_TRUE(heap.Allocate(whole).has_value());  // one piece again
  }
}

TEST(Heap, LargestFreeAndTotalFreeAnswerSeparately) {
  Heap heap(16);
  const uint32_t whole = heap.TotalFree();
  const uint32_t a = Take(heap, 1000);
  Take(heap, 8);
  const uint32_t c = Take(heap, 3000);
  Take(heap, whole - 4008);  // the arena is full now
  heap.Free(a, 1000);
  heap.Free(c, 3000);
  EXPECT_EQ(heap.TotalFree(), 4000u);
  EXPECT_EQ(heap.LargestFree(), 3000u);
  // 3500 bytes are free in all, but not in one piece.
  EXPECT_FALSE(heap.Allocate(3500).has_value());
  EXPECT_EQ(heap.TotalFree(), 4000u);
}

TEST(Heap, RequestsNearFourGigabytesAreRefused) {
  // Rounding such a size up to the granularity must not wrap it round to a
  // small block.
  for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFF9u, 0xFFFFFFF8u, 0x80000000u, 64 * kKiB + 1}) {
    Heap heap(64);
    const uint32_t total = heap.TotalFree();
    EXPECT_FALSE(heap.Allocate(size).has_value()) << size;
    EXPECT_EQ(heap.TotalFree(), total) << size;
    EXPECT_EQ(Take(heap, 8), heap.arena_start()) << size;
  }
}

TEST(Heap, FreeOfARangeThatIsNotAllocatedArenaIsIgnored) {
  struct Case {
    const char* what;
    int64_t from_start;  // offset of the range from the arena start
    uint32_t size;
  };
  // The arena: [0, 64) allocated, [64, 128) free, [128, 192) allocated, rest free.
  const Case cases[] = {
      {"below the arena", -16, 8},
      {"reaching into the arena from below", -8, 16},
      {"beyond the arena's end", 16 * kKiB, 8},
      {"running past the arena's end", 16 * kKiB - 8, 16},
      {"size wrapping the address space", 0, 0xFFFFFFF0u},
      {"size rounding to 4 GiB", 8, 0xFFFFFFF9u},
      {"not on a granule", 4, 8},
      {"a block that is free already", 64, 64},
      {"overlapping a free block from below", 32, 64},
      {"overlapping a free block from above", 120, 16},
      {"covering a free block", 0, 192},
      {"zero bytes", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Heap heap(16);
    const uint32_t start = heap.arena_start();
    Take(heap, 64);
    const uint32_t hole = Take(heap, 64);
    Take(heap, 64);
    heap.Free(hole, 64);
    const uint32_t total = heap.TotalFree();
    const uint32_t largest = heap.LargestFree();
    heap.Free(static_cast<uint32_t>(start + c.from_start), c.size);
    EXPECT_EQ(heap.TotalFree(), total);
    EXPECT_EQ(heap.LargestFree(), largest);
    // The blocks still in use are not handed out again.
    EXPECT_EQ(Take(heap, 64), hole);
    EXPECT_EQ(Take(heap, 8), start + 192);
  }
}

}  // namespace
