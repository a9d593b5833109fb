// The three fixed prefix codes of the implode stream (length, distance and
// literal) and the length base/extra tables, as compile-time data, together
// with the lookup tables the decoder indexes and the code words the encoder
// writes. Shared by explode.cpp and implode.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace implode::codes {

inline constexpr int kLengthSymbols = 16;
inline constexpr int kDistanceSymbols = 64;
inline constexpr int kLiteralSymbols = 256;

// Longest code word of each code; the decoder's tables are indexed by this
// many stream bits.
inline constexpr int kLengthMaxBits = 7;
inline constexpr int kDistanceMaxBits = 8;
inline constexpr int kLiteralMaxBits = 13;

inline constexpr int kMinMatch = 2;
inline constexpr int kMaxMatch = 518;
// The length value that marks the end of the stream.
inline constexpr int kEndLength = 519;
// Length-2 matches carry only 2 low distance bits, so they reach 256 back.
inline constexpr int kMaxDistanceLength2 = 256;

// Length symbol s stands for base[s] plus `extra[s]` raw bits.
inline constexpr std::array<uint16_t, kLengthSymbols> kLengthBase = {
    3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::array<uint8_t, kLengthSymbols> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                     1, 2, 3, 4, 5, 6, 7, 8};

inline constexpr std::array<uint8_t, kLengthSymbols> kLengthBits = {2, 3, 3, 3, 4, 4, 4, 5,
                                                                    5, 5, 5, 6, 6, 6, 7, 7};

inline constexpr std::array<uint8_t, kDistanceSymbols> kDistanceBits = [] {
  std::array<uint8_t, kDistanceSymbols> bits{};
  for (int t = 0; t < kDistanceSymbols; ++t) {
    bits[t] = t == 0 ? 2 : t <= 2 ? 4 : t <= 6 ? 5 : t <= 21 ? 6 : t <= 47 ? 7 : 8;
  }
  return bits;
}();

inline constexpr std::array<uint8_t, kLiteralSymbols> kLiteralBits = [] {
  constexpr uint8_t kLow[128] = {
      11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
      12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
      4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
      7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
      12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
      7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
      12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
      6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
  };
  constexpr uint8_t kHigh[32] = {
      13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // 224-239
      13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 240-255
  };
  std::array<uint8_t, kLiteralSymbols> bits{};
  for (int c = 0; c < kLiteralSymbols; ++c) {
    bits[c] = c < 128 ? kLow[c] : c < 176 ? 13 : c < 224 ? 12 : kHigh[c - 224];
  }
  return bits;
}();

// Canonical code words: symbols in order of (length, number); the first word
// is all zeros, each next word of the same length is one more, and a longer
// word continues from the previous one plus one, shifted left.
template <std::size_t N>
constexpr std::array<uint16_t, N> CanonicalWords(const std::array<uint8_t, N>& bits) {
  std::array<uint16_t, N> words{};
  unsigned code = 0;
  int previous = 0;
  bool first = true;
  for (int length = 1; length <= 16; ++length) {
    for (std::size_t s = 0; s < N; ++s) {
      if (bits[s] != length) continue;
      if (first) {
        first = false;
      } else {
        ++code;
      }
      code <<= length - previous;
      previous = length;
      words[s] = static_cast<uint16_t>(code);
    }
  }
  return words;
}

// A word travels most significant bit first with every bit inverted, and the
// stream is read least significant bit first. This gives the word as it sits
// in the low bits of the bit buffer, which is what both the encoder writes
// and the decoder's tables are indexed by.
constexpr uint16_t StreamOrder(unsigned word, int length) {
  unsigned out = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned bit = ((word >> (length - 1 - i)) & 1) ^ 1;
    out |= bit << i;
  }
  return static_cast<uint16_t>(out);
}

template <std::size_t N>
constexpr std::array<uint16_t, N> StreamWords(const std::array<uint8_t, N>& bits) {
  const std::array<uint16_t, N> words = CanonicalWords(bits);
  std::array<uint16_t, N> out{};
  for (std::size_t s = 0; s < N; ++s) out[s] = StreamOrder(words[s], bits[s]);
  return out;
}

inline constexpr std::array<uint16_t, kLengthSymbols> kLengthWords = StreamWords(kLengthBits);
inline constexpr std::array<uint16_t, kDistanceSymbols> kDistanceWords = StreamWords(kDistanceBits);
inline constexpr std::array<uint16_t, kLiteralSymbols> kLiteralWords = StreamWords(kLiteralBits);

// A decode table entry: the symbol in the low byte, the code word length in
// the high byte. Indexed by the next `MaxBits` stream bits.
constexpr uint16_t Entry(unsigned symbol, unsigned length) {
  return static_cast<uint16_t>(symbol | (length << 8));
}
constexpr unsigned EntrySymbol(uint16_t entry) { return entry & 0xFF; }
constexpr unsigned EntryLength(uint16_t entry) { return entry >> 8; }

template <int MaxBits, std::size_t N>
constexpr std::array<uint16_t, std::size_t{1} << MaxBits> DecodeTable(
    const std::array<uint8_t, N>& bits) {
  const std::array<uint16_t, N> words = StreamWords(bits);
  std::array<uint16_t, std::size_t{1} << MaxBits> table{};
  for (std::size_t s = 0; s < N; ++s) {
    const unsigned step = 1u << bits[s];
    for (unsigned index = words[s]; index < table.size(); index += step) {
      table[index] = Entry(static_cast<unsigned>(s), bits[s]);
    }
  }
  return table;
}

// True when every table slot was filled, i.e. the code is complete and no
// word is a prefix of another (a later word would have overwritten one).
template <std::size_t M, std::size_t N>
constexpr bool CoversEveryIndex(const std::array<uint16_t, M>& table,
                                const std::array<uint8_t, N>& bits) {
  for (uint16_t entry : table) {
    if (EntryLength(entry) == 0 || bits[EntrySymbol(entry)] != EntryLength(entry)) return false;
  }
  std::array<unsigned, N> hits{};
  for (uint16_t entry : table) ++hits[EntrySymbol(entry)];
  for (std::size_t s = 0; s < N; ++s) {
    if (hits[s] != M >> bits[s]) return false;
  }
  return true;
}

}  // namespace implode::codes
