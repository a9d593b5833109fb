/*
 * Serves heap blocks by linear address or by paragraph number. For the second kind
 * AllocateWithHeader records the heap address and size in the paragraph before the one it returns,
 * and freeing and measuring read that record back, so a caller keeps only the number. A failed
 * allocation in GetMem ends the run through the shutdown chain.
 */
#include "runtime/paragraphs.h"

#include <string>

#include "platform/machine.h"
#include "runtime/shutdown.h"

namespace runtime {

namespace {
constexpr uint32_t kParagraph = 16;
constexpr uint32_t kHeaderAddressOffset = 10;  // offset word, then segment word
constexpr uint32_t kHeaderSizeOffset = 14;
}  // namespace

void HeapBlocks::Overflow(uint32_t size) {
  machine_.dos().WriteConsole("Heap overflow: no free block of " + std::to_string(size) +
                              " bytes.\r\n");
  chain_.ExitProgram(kHeapOverflowExit);
}

uint32_t HeapBlocks::GetMem(uint32_t size) {
  const auto block = machine_.heap().Allocate(size);
  if (!block) Overflow(size);
  // Reached only with a block, because Overflow does not return.
  return *block;
}

void HeapBlocks::FreeMem(uint32_t linear, uint32_t size) { machine_.heap().Free(linear, size); }

uint32_t HeapBlocks::MaxAvail() const { return machine_.heap().LargestFree(); }
uint32_t HeapBlocks::MemAvail() const { return machine_.heap().TotalFree(); }

uint16_t HeapBlocks::AllocateWithHeader(uint16_t size) {
  const uint32_t linear = GetMem(size);
  const platform::FarPointer address = platform::FarPointer::FromLinear(linear);
  const uint32_t header = uint32_t{address.segment} * kParagraph;
  auto& memory = machine_.memory();
  memory.Write16(header + kHeaderAddressOffset, address.offset);
  memory.Write16(header + kHeaderAddressOffset + 2, address.segment);
  memory.Write16(header + kHeaderSizeOffset, size);
  // For a heap address of 1234:0008 the record fills bytes 1234Ah to 1234Fh, and the block handed
  // out starts at paragraph 1235h.
  return static_cast<uint16_t>(address.segment + 1);
}

uint16_t HeapBlocks::AllocParagraphs(uint16_t count) {
  // Counts of 4095 and more would wrap the 16-bit allocation size.
  if (count >= 4095) Overflow((uint32_t{count} + 1) * kParagraph);
  // The extra paragraph makes room for the record and for rounding up to a boundary.
  return AllocateWithHeader(static_cast<uint16_t>((count + 1) * kParagraph));
}

bool HeapBlocks::TryAllocParagraphs(uint16_t& paragraph, uint16_t bytes) {
  if (bytes > MemAvail()) return false;
  if (bytes > 0xFFFF - kParagraph) return false;  // b + 16 must fit the 16-bit size
  paragraph = AllocateWithHeader(static_cast<uint16_t>(bytes + kParagraph));
  return true;
}

HeapBlocks::Allocation HeapBlocks::RecordedAllocation(uint16_t paragraph) const {
  // The number must come from AllocateWithHeader, since whatever words lie here are taken as
  // address and size.
  const uint32_t header = (uint32_t{paragraph} - 1) * kParagraph;
  const auto& memory = machine_.memory();
  const platform::FarPointer address{memory.Read16(header + kHeaderAddressOffset + 2),
                                     memory.Read16(header + kHeaderAddressOffset)};
  return {address.Linear(), memory.Read16(header + kHeaderSizeOffset)};
}

void HeapBlocks::FreeParagraphs(uint16_t paragraph) {
  const Allocation allocation = RecordedAllocation(paragraph);
  // Frees from the recorded address, which lies before the paragraph the caller holds.
  machine_.heap().Free(allocation.linear, allocation.size);
}

uint32_t HeapBlocks::ParagraphBlockBytes(uint16_t paragraph) const {
  const Allocation allocation = RecordedAllocation(paragraph);
  const uint32_t start = uint32_t{paragraph} * kParagraph;
  const uint32_t end = allocation.linear + allocation.size;
  // An 80-byte allocation at 1234:0008 ends at 12398h; from 12350h that leaves 72 bytes. The test
  // keeps the unsigned difference from wrapping.
  return end > start ? end - start : 0;
}

}  // namespace runtime
