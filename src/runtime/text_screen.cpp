/*
 * Writes text straight into text memory, leaving the BIOS cursor alone, and formats numbers.
 */
#include "runtime/text_screen.h"

#include "platform/memory.h"

namespace runtime {

namespace {
constexpr uint32_t kTextMemoryBytes = 0x8000;  // the B800h segment's 32 KiB
}

void WriteTextAt(platform::ConventionalMemory& memory, uint8_t column, uint8_t row,
                 std::string_view text) {
  const uint32_t base = platform::ConventionalMemory::kTextSegment << 4;
  for (size_t i = 1; i <= text.size(); ++i) {
    // For column 1, row 2 the first character goes to 2 x 160 + 2 x 2 = 324, the third cell of
    // that row.
    const uint32_t offset = row * 160u + (column + static_cast<uint32_t>(i)) * 2u;
    if (offset + 1 >= kTextMemoryBytes) return;
    memory.Write8(base + offset, static_cast<uint8_t>(text[i - 1]));
    memory.Write8(base + offset + 1, kBrightWhite);
  }
}

std::string NumberToText(int32_t number) { return std::to_string(number); }

}  // namespace runtime
