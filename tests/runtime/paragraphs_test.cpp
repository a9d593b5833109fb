// Paragraph-aligned heap blocks and the heap-overflow ending.
#include "runtime/paragraphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "support/machine_fixture.h"

namespace {

using test_support::SystemFixture;

struct Header {
  uint32_t allocation;  // linear address from the offset and segment words
  uint16_t size;
};

Header HeaderOf(platform::Machine& machine, uint16_t paragraph) {
  const uint32_t at = (uint32_t{paragraph} - 1) * 16;
  const auto& memory = machine.memory();
  const platform::FarPointer pointer{memory.Read16(at + 12), memory.Read16(at + 10)};
  return {pointer.Linear(), memory.Read16(at + 14)};
}

TEST(Paragraphs, AllocationKeepsItsHeaderInTheParagraphBeforeTheBlock) {
  // The allocation at offset 0 of a paragraph, then at offset 8.
  for (uint32_t before : {0u, 8u}) {
    SCOPED_TRACE(before);
    SystemFixture f;
    auto& heap = f.system->runtime.heap;
    if (before > 0) heap.GetMem(before);
    const uint32_t free_before = heap.MemAvail();
    const uint16_t paragraph = heap.AllocParagraphs(26);
    EXPECT_EQ(free_before - heap.MemAvail(), 432u);
    const Header header = HeaderOf(*f.machine, paragraph);
    EXPECT_EQ(header.size, 432);
    EXPECT_EQ(header.allocation % 16, before % 16);
    EXPECT_EQ(header.allocation / 16 + 1, paragraph);
    // The usable part runs from the paragraph to the allocation's end.
    const uint32_t usable = header.allocation + header.size - uint32_t{paragraph} * 16;
    EXPECT_EQ(usable, before == 0 ? 416u : 424u);
    // The header bytes lie inside the allocation.
    EXPECT_GE(uint32_t{paragraph - 1u} * 16 + 10, header.allocation);
  }
}

TEST(Paragraphs, FreedBlockIsGivenBackWholeAndCanBeHadAgain) {
  SystemFixture f;
  auto& heap = f.system->runtime.heap;
  const uint32_t free_before = heap.MemAvail();
  const uint16_t a = heap.AllocParagraphs(10);
  const uint16_t b = heap.AllocParagraphs(4094);
  EXPECT_EQ(HeaderOf(*f.machine, b).size, 65520);  // the largest size the header can hold
  EXPECT_EQ(free_before - heap.MemAvail(), 176u + 65520u);
  heap.FreeParagraphs(a);
  EXPECT_EQ(heap.AllocParagraphs(10), a);
  heap.FreeParagraphs(b);
  heap.FreeParagraphs(a);
  EXPECT_EQ(heap.MemAvail(), free_before);
  EXPECT_EQ(heap.MaxAvail(), free_before);
}

TEST(Paragraphs, TryAllocTestsTheTotalFreeMemoryOnly) {
  SystemFixture f({"-RUN"}, /*heap_kb=*/32);
  auto& heap = f.system->runtime.heap;
  ASSERT_EQ(heap.MemAvail(), 32768u);
  uint16_t paragraph = 0xBEEF;

  EXPECT_FALSE(heap.TryAllocParagraphs(paragraph, 32769));
  EXPECT_EQ(paragraph, 0xBEEF);
  EXPECT_EQ(heap.MemAvail(), 32768u);

  ASSERT_TRUE(heap.TryAllocParagraphs(paragraph, 32752));  // b + 16 is exactly all there is
  EXPECT_EQ(HeaderOf(*f.machine, paragraph).size, 32768);
  EXPECT_EQ(heap.MemAvail(), 0u);
  heap.FreeParagraphs(paragraph);
  EXPECT_EQ(heap.MemAvail(), 32768u);

  // b equal to the free memory passes the test; the allocation of b + 16
  // bytes then cannot be had.
  EXPECT_EQ(f.ExitCodeOf([&] { heap.TryAllocParagraphs(paragraph, 32768); }), 203);
}

TEST(Paragraphs, TryAllocOnAFragmentedHeapPassesTheTestAndEndsTheRun) {
  SystemFixture f({"-RUN"}, /*heap_kb=*/32);
  auto& heap = f.system->runtime.heap;
  const uint32_t a = heap.GetMem(16000);
  heap.GetMem(8);
  heap.FreeMem(a, 16000);
  ASSERT_EQ(heap.MemAvail(), 32760u);
  ASSERT_LT(heap.MaxAvail(), 20016u);
  uint16_t paragraph = 0;
  EXPECT_EQ(f.ExitCodeOf([&] { heap.TryAllocParagraphs(paragraph, 20000); }), 203);
}

TEST(Paragraphs, CountsThatOverflowTheSixteenBitSizeAreRefused) {
  for (uint16_t count : {4095, 4096, 0xFFFF}) {
    SCOPED_TRACE(count);
    SystemFixture f;
    const uint32_t free_before = f.system->runtime.heap.MemAvail();
    EXPECT_EQ(f.ExitCodeOf([&] { f.system->runtime.heap.AllocParagraphs(count); }), 203);
    EXPECT_EQ(f.system->runtime.heap.MemAvail(), free_before);
  }
}

TEST(Paragraphs, HeapOverflowEndsTheRunWith203AndOneLine) {
  SystemFixture f({"-RUN"}, /*heap_kb=*/64, /*start_mode=*/0x13);
  auto& runtime = f.system->runtime;
  bool chain_ran = false;
  runtime::ShutdownProcedure saved = runtime.chain.RegisterShutdown([&] {
    chain_ran = true;
    runtime.chain.SetHead(saved);
  });
  EXPECT_EQ(f.ExitCodeOf([&] { runtime.heap.GetMem(65537); }), 203);
  EXPECT_TRUE(chain_ran);
  EXPECT_EQ(f.console, "Heap overflow: no free block of 65537 bytes.\r\n");
  EXPECT_EQ(f.machine->video_bios().GetMode(), 0x13);  // the screen is left as it was
}

}  // namespace
