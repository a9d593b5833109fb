// The decoder. Table driven: a 64-bit bit buffer is kept topped up from the
// input buffer, and each code is resolved by one lookup on the next stream
// bits; most matches (short and near) even in one lookup for the whole
// item. Output goes to a linear window that keeps the last 4096 bytes as
// history for matches; when it fills, the new part is handed to the write
// callback and the history is moved to the front.
//
// Work area layout: [input buffer, 2048][window, 12288].
#include <algorithm>
#include <bit>
#include <cstring>

#include "bank/implode/codes.h"
#include "bank/implode/implode.h"

namespace implode {
namespace {

using codes::EntryLength;
using codes::EntrySymbol;

constexpr auto kLiteralTable = codes::DecodeTable<codes::kLiteralMaxBits>(codes::kLiteralBits);
constexpr auto kLengthTable = codes::DecodeTable<codes::kLengthMaxBits>(codes::kLengthBits);
constexpr auto kDistanceTable = codes::DecodeTable<codes::kDistanceMaxBits>(codes::kDistanceBits);
static_assert(codes::CoversEveryIndex(kLiteralTable, codes::kLiteralBits));
static_assert(codes::CoversEveryIndex(kLengthTable, codes::kLengthBits));
static_assert(codes::CoversEveryIndex(kDistanceTable, codes::kDistanceBits));

// The length code resolved in one step: code word bits, extra bits and base.
struct LengthEntry {
  uint16_t base;
  uint8_t code_bits;
  uint8_t extra_bits;
};
constexpr std::array<LengthEntry, kLengthTable.size()> kLengthEntries = [] {
  std::array<LengthEntry, kLengthTable.size()> entries{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unsigned symbol = EntrySymbol(kLengthTable[i]);
    entries[i] = {codes::kLengthBase[symbol], static_cast<uint8_t>(EntryLength(kLengthTable[i])),
                  codes::kLengthExtra[symbol]};
  }
  return entries;
}();

// Most matches are short and near: no extra length bits, and the flag,
// length word and distance word fit in the next 12 stream bits. This table
// resolves those in one lookup; `bits` is 0 for anything else.
struct ShortMatch {
  uint8_t bits;  // flag, length word and distance word
  uint8_t length;
  uint8_t high;  // the distance symbol
};
constexpr int kShortMatchBits = 12;
constexpr std::array<ShortMatch, std::size_t{1} << kShortMatchBits> kShortMatches = [] {
  std::array<ShortMatch, std::size_t{1} << kShortMatchBits> entries{};
  for (unsigned index = 1; index < entries.size(); index += 2) {
    const LengthEntry& length = kLengthEntries[(index >> 1) & (kLengthEntries.size() - 1)];
    if (length.extra_bits != 0) continue;
    const unsigned known = kShortMatchBits - 1 - length.code_bits;
    // The table index holds only `known` bits of the distance word; the
    // word is decided when its length is within them.
    const uint16_t distance =
        kDistanceTable[(index >> (1 + length.code_bits)) & (kDistanceTable.size() - 1)];
    if (EntryLength(distance) > known) continue;
    entries[index] = {static_cast<uint8_t>(1 + length.code_bits + EntryLength(distance)),
                      static_cast<uint8_t>(length.base),
                      static_cast<uint8_t>(EntrySymbol(distance))};
  }
  return entries;
}();

constexpr std::size_t kInputSize = kExplodeReadSize;
constexpr std::size_t kHistory = 4096;  // the largest distance
constexpr std::size_t kWindowSize = kExplodeWorkSize - kInputSize;
// Matches are copied in 8-byte words, four of them at least, and may write
// up to 31 bytes past their end.
constexpr std::size_t kCopySlack = 31;
// The window is emptied before an item once more than this is in it, so a
// whole match (plus copy slack) always fits.
constexpr std::size_t kFlushAt = kWindowSize - codes::kMaxMatch - kCopySlack;
static_assert(kFlushAt > kHistory, "the window must hold the history and a useful stretch");
static_assert(kInputSize >= 8, "a word read just before the window stays in the work area");

class Exploder {
 public:
  Exploder(const ReadCallback& read, const WriteCallback& write, std::span<uint8_t> work)
      : read_(read), write_(write), input_(work.data()), window_(work.data() + kInputSize) {}

  ExplodeResult Run() {
    uint8_t header[2];
    for (uint8_t& byte : header) {
      if (in_pos_ == in_end_ && !Pull()) return ExplodeResult::kInputEnded;
      byte = input_[in_pos_++];
    }
    if (header[0] > 1 || header[1] < 4 || header[1] > 6) return ExplodeResult::kBadHeader;
    const unsigned dictionary_bits = header[1];
    const ExplodeResult result =
        header[0] == 0 ? Expand<false>(dictionary_bits) : Expand<true>(dictionary_bits);
    if (pos_ > flushed_) write_(window_ + flushed_, static_cast<unsigned>(pos_ - flushed_));
    return result;
  }

 private:
  template <bool kCodedLiterals>
  ExplodeResult Expand(unsigned dictionary_bits) {
    // The loop works on local copies of the state: the window is written
    // byte by byte, and byte stores may alias any member, so members would
    // be reloaded after every one.
    uint64_t bits = 0;  // the next `count` stream bits, first one lowest
    unsigned count = 0;
    std::size_t in_pos = in_pos_;
    std::size_t in_end = in_end_;
    std::size_t pos = pos_;
    const uint8_t* const input = input_;
    uint8_t* const window = window_;

    // Called when an item needs bits not delivered yet. Input is requested
    // only then, so nothing past the end item is ever asked for.
    const auto pull = [&] {
      if (!Pull()) return false;
      in_pos = 0;
      in_end = in_end_;
      return true;
    };

    for (;;) {
      // Top the bit buffer up to 56..63 bits from the input buffer. Bytes
      // above `count` that a whole-word load brings in are the stream's next
      // bytes, so loading them again later changes nothing.
      if (in_end - in_pos >= 8) {
        bits |= LoadLittleEndian(input + in_pos) << count;
        in_pos += (63 - count) >> 3;
        count |= 56;
      } else {
        while (count <= 55 && in_pos < in_end) {
          bits |= uint64_t{input[in_pos++]} << count;
          count += 8;
        }
      }
      if (pos > kFlushAt) {
        pos_ = pos;
        Flush();
        pos = pos_;
      }

      if ((bits & 1) == 0) {
        unsigned value;
        unsigned used;
        if constexpr (kCodedLiterals) {
          const uint16_t entry = kLiteralTable[(bits >> 1) & (kLiteralTable.size() - 1)];
          value = EntrySymbol(entry);
          used = 1 + EntryLength(entry);
        } else {
          // Literals often come in runs; two at a time save a round.
          if ((bits & (1u << 9)) == 0 && count >= 18) {
            window[pos] = static_cast<uint8_t>(bits >> 1);
            window[pos + 1] = static_cast<uint8_t>(bits >> 10);
            pos += 2;
            bits >>= 18;
            count -= 18;
            continue;
          }
          value = (bits >> 1) & 0xFF;
          used = 9;
        }
        if (used > count) {
          if (pull()) continue;
          pos_ = pos;
          return ExplodeResult::kInputEnded;
        }
        bits >>= used;
        count -= used;
        window[pos++] = static_cast<uint8_t>(value);
        continue;
      }

      unsigned length;
      unsigned used;
      unsigned high;  // the distance symbol
      const ShortMatch& short_match = kShortMatches[bits & (kShortMatches.size() - 1)];
      if (short_match.bits != 0) {
        length = short_match.length;
        used = short_match.bits;
        high = short_match.high;
      } else {
        const LengthEntry& length_entry = kLengthEntries[(bits >> 1) & (kLengthEntries.size() - 1)];
        used = 1 + length_entry.code_bits;
        length = length_entry.base + ((bits >> used) & ((1u << length_entry.extra_bits) - 1));
        used += length_entry.extra_bits;
        const uint16_t distance_entry =
            kDistanceTable[(bits >> used) & (kDistanceTable.size() - 1)];
        high = EntrySymbol(distance_entry);
        // The end item has no distance.
        if (length != codes::kEndLength) used += EntryLength(distance_entry);
      }
      std::size_t distance = 0;
      if (length != codes::kEndLength) {
        // Length 2 carries 2 low distance bits, every other length d bits.
        const unsigned raw = length == 2 ? 2 : dictionary_bits;
        distance = (std::size_t{high} << raw) + ((bits >> used) & ((uint64_t{1} << raw) - 1)) + 1;
        used += raw;
      }
      if (used > count) {
        if (pull()) continue;
        pos_ = pos;
        return ExplodeResult::kInputEnded;
      }
      bits >>= used;
      count -= used;
      pos_ = pos;
      if (length == codes::kEndLength) return ExplodeResult::kEnd;
      // Before the first flush `pos` counts every byte written; after it the
      // window always holds kHistory bytes, the largest distance there is.
      if (distance > pos) return ExplodeResult::kBadDistance;
      Copy(window + pos, distance, length);
      pos += length;
    }
  }

  // Asks for the next piece of input; called once the input buffer is used
  // up. Returns false at the end of the input.
  bool Pull() {
    if (ended_) return false;
    const unsigned count = std::min(read_(input_, kExplodeReadSize), kExplodeReadSize);
    if (count == 0) {
      ended_ = true;
      return false;
    }
    in_pos_ = 0;
    in_end_ = count;
    return true;
  }

  // Copies `length` bytes from `distance` back, as if byte by byte, so an
  // overlapping source repeats its pattern. Writes whole 8-byte words and
  // may run up to kCopySlack bytes past the end.
  static void Copy(uint8_t* to, std::size_t distance, unsigned length) {
    if (distance >= 8) {
      // Most matches are short: four words cover them without a loop.
      const uint8_t* from = to - distance;
      std::memcpy(to, from, 8);
      std::memcpy(to + 8, from + 8, 8);
      std::memcpy(to + 16, from + 16, 8);
      std::memcpy(to + 24, from + 24, 8);
      for (unsigned i = 32; i < length; i += 8) std::memcpy(to + i, from + i, 8);
      return;
    }
    // The output repeats with period `distance`: one word of the pattern is
    // stored at steps of the largest multiple of the period within a word.
    static constexpr uint8_t kStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};
    // The last `distance` bytes, earliest lowest. The word read may start
    // before the window, in the input buffer that precedes it in the work
    // area; those bytes are shifted out.
    // One multiplication lays the copies side by side: they do not overlap,
    // so no carry runs from one into the next.
    static constexpr uint64_t kRepeat[8] = {
        0,
        0x0101010101010101,
        0x0001000100010001,
        0x0001000001000001,
        0x0000000100000001,
        0x0000010000000001,
        0x0001000000000001,
        0x0100000000000001,
    };
    const uint64_t pattern = (LoadLittleEndian(to - 8) >> (64 - 8 * distance)) * kRepeat[distance];
    // Four words before the loop: most runs end within them, and a loop
    // whose count varies from match to match is a guess the processor
    // often gets wrong.
    const unsigned step = kStep[distance];
    StoreLittleEndian(to, pattern);
    StoreLittleEndian(to + step, pattern);
    StoreLittleEndian(to + 2 * step, pattern);
    StoreLittleEndian(to + 3 * step, pattern);
    for (unsigned i = 4 * step; i < length; i += step) StoreLittleEndian(to + i, pattern);
  }

  void Flush() {
    write_(window_ + flushed_, static_cast<unsigned>(pos_ - flushed_));
    std::memmove(window_, window_ + pos_ - kHistory, kHistory);
    pos_ = flushed_ = kHistory;
  }

  static uint64_t LoadLittleEndian(const uint8_t* bytes) {
    uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes, 8);
    } else {
      for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
    }
    return word;
  }

  static void StoreLittleEndian(uint8_t* bytes, uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes, &word, 8);
    } else {
      for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
    }
  }

  const ReadCallback& read_;
  const WriteCallback& write_;
  uint8_t* const input_;
  uint8_t* const window_;
  std::size_t in_pos_ = 0;
  std::size_t in_end_ = 0;
  bool ended_ = false;
  std::size_t pos_ = 0;      // where the next output byte goes in window_
  std::size_t flushed_ = 0;  // window_ before this has been written out
};

}  // namespace

ExplodeResult Explode(const ReadCallback& read, const WriteCallback& write,
                      std::span<uint8_t> work) {
  if (work.size() < kExplodeWorkSize) return ExplodeResult::kBadHeader;
  return Exploder(read, write, work).Run();
}

std::vector<uint8_t> ExplodeBuffer(std::span<const uint8_t> stream, ExplodeResult* result,
                                   std::size_t max_output, bool* cut) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> work(kExplodeWorkSize);
  std::size_t offset = 0;
  bool full = false;
  const ExplodeResult status = Explode(
      [&](uint8_t* buffer, unsigned size) {
        if (full) return 0u;
        const auto count =
            static_cast<unsigned>(std::min<std::size_t>(size, stream.size() - offset));
        if (count > 0) std::memcpy(buffer, stream.data() + offset, count);
        offset += count;
        return count;
      },
      [&](const uint8_t* buffer, unsigned size) {
        const std::size_t room = max_output - out.size();
        if (size > room) full = true;
        out.insert(out.end(), buffer, buffer + std::min<std::size_t>(size, room));
      },
      work);
  if (result != nullptr) *result = status;
  if (cut != nullptr) *cut = full;
  return out;
}

}  // namespace implode
