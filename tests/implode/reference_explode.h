// A deliberately plain decoder, one bit at a time, used as the oracle for the
// table-driven one on arbitrary input (tests and fuzzer). It follows the
// format note step by step and shares only the code length tables, which the
// peer tests check on their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bank/implode/codes.h"
#include "bank/implode/implode.h"

namespace implode::reference {

struct Expansion {
  std::vector<uint8_t> output;
  ExplodeResult result;
};

// A prefix code given by its word lengths, with canonical words: per length
// the words are consecutive, the first one following on from the previous
// length's last word plus one, shifted left.
template <std::size_t N>
class Code {
 public:
  explicit Code(const std::array<uint8_t, N>& lengths) {
    for (uint8_t length : lengths) ++count_[length];
    count_[0] = 0;
    unsigned word = 0;
    unsigned index = 0;
    for (unsigned length = 1; length <= 16; ++length) {
      first_[length] = word;
      start_[length] = index;
      word = (word + count_[length]) << 1;
      index += count_[length];
    }
    for (unsigned length = 1; length <= 16; ++length) {
      for (std::size_t s = 0; s < N; ++s) {
        if (lengths[s] == length) symbols_.push_back(static_cast<unsigned>(s));
      }
    }
  }

  // The symbol of `word` if it is a word of `length` bits.
  bool Find(unsigned length, unsigned word, unsigned& symbol) const {
    if (word - first_[length] >= count_[length]) return false;
    symbol = symbols_[start_[length] + word - first_[length]];
    return true;
  }

 private:
  std::array<unsigned, 17> count_{};
  std::array<unsigned, 17> first_{};
  std::array<unsigned, 17> start_{};
  std::vector<unsigned> symbols_;  // in order of (length, number)
};

class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Reads `count` raw bits, first one lowest; false if the input runs out.
  bool Raw(int count, unsigned& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
      if (bit_ >= bytes_.size() * 8) return false;
      value |= ((bytes_[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
      ++bit_;
    }
    return true;
  }

  // Reads one symbol: bits are inverted and appended at the low end until
  // they form a code word.
  template <std::size_t N>
  bool Symbol(const Code<N>& code, unsigned& symbol) {
    unsigned word = 0;
    for (unsigned length = 1; length <= 16; ++length) {
      unsigned bit;
      if (!Raw(1, bit)) return false;
      word = (word << 1) | (bit ^ 1);
      if (code.Find(length, word, symbol)) return true;
    }
    return false;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t bit_ = 16;  // after the two header bytes
};

inline Expansion Explode(std::span<const uint8_t> stream) {
  Expansion e{{}, ExplodeResult::kInputEnded};
  if (stream.size() < 2) return e;
  if (stream[0] > 1 || stream[1] < 4 || stream[1] > 6) {
    e.result = ExplodeResult::kBadHeader;
    return e;
  }
  static const Code<256> kLiterals(codes::kLiteralBits);
  static const Code<16> kLengths(codes::kLengthBits);
  static const Code<64> kDistances(codes::kDistanceBits);
  const bool coded = stream[0] == 1;
  const int dictionary_bits = stream[1];
  BitReader in(stream);
  for (;;) {
    unsigned flag;
    if (!in.Raw(1, flag)) return e;
    if (flag == 0) {
      unsigned value;
      if (!(coded ? in.Symbol(kLiterals, value) : in.Raw(8, value))) return e;
      e.output.push_back(static_cast<uint8_t>(value));
      continue;
    }
    unsigned symbol;
    unsigned extra;
    if (!in.Symbol(kLengths, symbol) || !in.Raw(codes::kLengthExtra[symbol], extra)) {
      return e;
    }
    const unsigned length = codes::kLengthBase[symbol] + extra;
    if (length == 519) {
      e.result = ExplodeResult::kEnd;
      return e;
    }
    unsigned high;
    unsigned low;
    const int low_bits = length == 2 ? 2 : dictionary_bits;
    if (!in.Symbol(kDistances, high) || !in.Raw(low_bits, low)) return e;
    const std::size_t distance = (std::size_t{high} << low_bits) + low + 1;
    if (distance > e.output.size()) {
      e.result = ExplodeResult::kBadDistance;
      return e;
    }
    for (unsigned i = 0; i < length; ++i) e.output.push_back(e.output[e.output.size() - distance]);
  }
}

}  // namespace implode::reference
