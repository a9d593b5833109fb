// The fatal-error screen and the number formatting it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class ConventionalMemory;
}

namespace runtime {

inline constexpr uint8_t kBrightWhite = 0x0F;

// Writes the text into the colour text screen from the cell after `column`
// on `row`, in bright white; past column 79 it goes on in the next row.
// Nothing else changes. Cells beyond the text memory are not written.
void WriteTextAt(platform::ConventionalMemory& memory, uint8_t column, uint8_t row,
                 std::string_view text);

// Decimal digits, with a minus sign when negative.
std::string NumberToText(int32_t number);

}  // namespace runtime
