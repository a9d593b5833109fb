/*
 * Converts between image records and the bytes of a set, and describes what is wrong with either.
 * A set is records back to back, each a four-byte header followed by its pixels, with no count and
 * no separators, so a record's place follows from the sizes before it. RecordProblem is the test
 * before encoding; LoadRecords reads bytes as the player's loader does, faults included, and
 * LoadProblems then turns the facts noted in each entry into messages.
 */
#include "images/image_records.h"

#include <algorithm>

namespace introkit {

namespace {
// Width and height, two bytes each, low byte first.
constexpr uint32_t kRecordHeader = 4;
}

std::optional<std::string> RecordProblem(const ImageRecord& record) {
  if (record.width == 0 || record.height == 0) {
    return "image is " + std::to_string(record.width) + "x" + std::to_string(record.height) +
           "; the player needs at least 1x1";
  }
  // Cannot overflow: 65535 * 65535 is still below 2^32.
  const uint32_t pixels = uint32_t{record.width} * record.height;
  if (pixels > kMaxRecordPixels) {
    return "image is " + std::to_string(record.width) + "x" + std::to_string(record.height) +
           " = " + std::to_string(pixels) + " pixels; a record holds at most 65531";
  }
  if (record.pixels.size() != pixels) return "image pixels do not match its size";
  return std::nullopt;
}

// Checks nothing itself. The pixel count must equal width times height, or a reader would look for
// the next header in the wrong place. A width of 320 is written as the bytes 64 and 1.
std::vector<uint8_t> EncodeRecords(std::span<const ImageRecord> records) {
  std::vector<uint8_t> out;
  for (const ImageRecord& record : records) {
    out.push_back(static_cast<uint8_t>(record.width));
    out.push_back(static_cast<uint8_t>(record.width >> 8));
    out.push_back(static_cast<uint8_t>(record.height));
    out.push_back(static_cast<uint8_t>(record.height >> 8));
    out.insert(out.end(), record.pixels.begin(), record.pixels.end());
  }
  return out;
}

LoadedMember LoadRecords(std::span<const uint8_t> member, size_t max_entries) {
  LoadedMember loaded;
  size_t position = 0;
  bool ended = false;  // the member's end flag is clear until a read reaches the end
  // Header bytes past the end count as 0, so a member can end inside a header and still give an
  // entry.
  auto byte_at = [&member](size_t offset) -> uint32_t {
    return offset < member.size() ? member[offset] : 0;
  };
  // An empty member still gives one entry, because ended is set only after a read.
  while (!ended && loaded.records.size() < max_entries) {
    LoadedRecord entry;
    entry.offset = position;
    entry.record.width = static_cast<uint16_t>(byte_at(position) | byte_at(position + 1) << 8);
    entry.record.height = static_cast<uint16_t>(byte_at(position + 2) | byte_at(position + 3) << 8);
    const uint32_t size = uint32_t{entry.record.width} * entry.record.height + kRecordHeader;
    entry.size_wrapped = size > 0xFFFF;
    // Keeps the low 16 bits: 300x300 needs 90004 bytes, so wanted is 90004 - 65536 = 24468, header
    // included.
    entry.wanted = size & 0xFFFF;
    // position never passes the member's size, since each step adds at most what is left, so the
    // subtraction cannot wrap.
    entry.read = static_cast<uint32_t>(std::min<size_t>(entry.wanted, member.size() - position));
    if (entry.read > kRecordHeader) {
      entry.record.pixels.assign(member.begin() + position + kRecordHeader,
                                 member.begin() + position + entry.read);
    }
    // Advances by the bytes read, not by the size in the header. A 2x32766 record wraps to 0
    // bytes, so position stays put and the same header is read again until max_entries ends the
    // loop.
    position += entry.read;
    ended = position >= member.size();
    loaded.records.push_back(std::move(entry));
  }
  loaded.unread_from = position;
  return loaded;
}

// Pass the max_entries that LoadRecords was given, since the last message quotes it as the table's
// size.
std::vector<std::string> LoadProblems(const LoadedMember& loaded, size_t member_size,
                                      size_t max_entries, const std::string& what) {
  std::vector<std::string> problems;
  for (size_t k = 0; k < loaded.records.size(); ++k) {
    const LoadedRecord& entry = loaded.records[k];
    const std::string where =
        what + " " + std::to_string(k) + " (offset " + std::to_string(entry.offset) + ", " +
        std::to_string(entry.record.width) + "x" + std::to_string(entry.record.height) + "): ";
    if (member_size == 0) {
      problems.push_back(where +
                         "the member is empty; the player still makes this entry, from "
                         "whatever its memory held");
      continue;
    }
    // Not exclusive with the next test: a wrapped record can also run past the end, and then gets
    // both messages.
    if (entry.size_wrapped) {
      problems.push_back(where + "more pixels than the loader's 16-bit size allows: it reads " +
                         std::to_string(entry.wanted) +
                         " bytes, and the next record starts "
                         "inside these pixels");
    }
    if (entry.CutShort()) {
      problems.push_back(where + "runs past the end of the member (" + std::to_string(entry.read) +
                         " of " + std::to_string(entry.wanted) +
                         " bytes); only the complete rows are shown");
    }
  }
  // Bytes are left over only when the entry limit ended the loading; otherwise it goes on to the
  // member's end.
  if (loaded.unread_from < member_size) {
    problems.push_back("the table holds " + std::to_string(max_entries) +
                       " entries; the player "
                       "ignores the " +
                       std::to_string(member_size - loaded.unread_from) + " bytes from offset " +
                       std::to_string(loaded.unread_from) + " on");
  }
  return problems;
}

}  // namespace introkit
