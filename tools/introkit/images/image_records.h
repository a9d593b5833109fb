// Image records, the pictures of the image sets and the glyphs of the fonts:
// a width word, a height word, then width x height pixels row by row, colour 0
// transparent. A member is nothing but records back to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace introkit {

// The loader sizes a record as width x height + 4 in 16-bit arithmetic.
inline constexpr uint32_t kMaxRecordPixels = 65531;
inline constexpr size_t kMaxImageSetEntries = 101;
inline constexpr size_t kMaxGlyphs = 256;

struct ImageRecord {
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height, fewer when the record was cut short

  // The complete rows that `pixels` holds: what the player's blit draws.
  uint32_t Rows() const {
    return width == 0 ? 0
                      : std::min<uint32_t>(height, static_cast<uint32_t>(pixels.size() / width));
  }
};

// Why the record cannot be stored (empty, or more pixels than the loader's
// 16-bit size allows), or nullopt.
std::optional<std::string> RecordProblem(const ImageRecord& record);

// The records back to back. Each must have passed RecordProblem.
std::vector<uint8_t> EncodeRecords(std::span<const ImageRecord> records);

struct LoadedRecord {
  size_t offset = 0;  // in the member
  ImageRecord record;
  uint32_t wanted = 0;        // bytes the loader asks for: (width x height + 4) mod 65536
  uint32_t read = 0;          // bytes it got (fewer at the member's end)
  bool size_wrapped = false;  // width x height + 4 does not fit 16 bits
  bool CutShort() const { return read < wanted; }
};

struct LoadedMember {
  std::vector<LoadedRecord> records;
  size_t unread_from = 0;  // where the loader stopped; below the size when the table was full
};

// Loads the member as the player's loader does: while the member has not
// ended and the table has room for `max_entries`, read the two size words,
// then ask for (width x height + 4) mod 65536 bytes. An empty member still
// gives one record (the loader reads before it tests for the end).
LoadedMember LoadRecords(std::span<const uint8_t> member, size_t max_entries);

// Messages for the records the player gets differently from what their sizes
// promise, and for data after a full table; `what` names an entry
// ("image" or "glyph").
std::vector<std::string> LoadProblems(const LoadedMember& loaded, size_t member_size,
                                      size_t max_entries, const std::string& what);

}  // namespace introkit
