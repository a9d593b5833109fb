// The encoder. Matches are found with hash chains over 3-byte prefixes plus a
// table of the latest position of each 2-byte pair (length-2 matches reach
// only 256 back). Every candidate is priced in bits with the fixed codes, so
// a match is taken only when it is cheaper than the literals it replaces, and
// the choice is deferred by one byte (lazy matching) when the match starting
// at the next byte saves more.
#include "bank/implode/implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "bank/implode/codes.h"

namespace implode {
namespace {

// Hash tables grow with the input up to this many index bits, so that
// small members do not pay for clearing large tables.
constexpr unsigned kMaxHashBits = 15;
constexpr unsigned kMinHashBits = 8;
constexpr std::size_t kChainSize = 4096;  // at least the largest window
// Candidates examined per position; bounds the time spent on long chains.
constexpr int kMaxChain = 96;
// A match this long is taken without further search or lazy evaluation.
constexpr unsigned kNiceLength = 128;

// Length symbol of every match length (and of the end item's 519).
constexpr std::array<uint8_t, codes::kEndLength + 1> kLengthSymbol = [] {
  std::array<uint8_t, codes::kEndLength + 1> symbols{};
  for (int s = 0; s < codes::kLengthSymbols; ++s) {
    const int count = 1 << codes::kLengthExtra[s];
    for (int i = 0; i < count; ++i) symbols[codes::kLengthBase[s] + i] = static_cast<uint8_t>(s);
  }
  return symbols;
}();

// Bits taken by the flag, length word and extra bits of a match length.
constexpr std::array<uint8_t, codes::kEndLength + 1> kLengthCost = [] {
  std::array<uint8_t, codes::kEndLength + 1> cost{};
  for (int length = codes::kMinMatch; length <= codes::kEndLength; ++length) {
    const int s = kLengthSymbol[length];
    cost[length] = static_cast<uint8_t>(1 + codes::kLengthBits[s] + codes::kLengthExtra[s]);
  }
  return cost;
}();

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  // Appends the low `count` bits of `value` (count <= 32), lowest first.
  void Put(uint32_t value, unsigned count) {
    bits_ |= uint64_t{value} << count_;
    count_ += count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) {
        chunk_[chunk_used_++] = static_cast<uint8_t>(bits_);
        bits_ >>= 8;
      }
      count_ -= 32;
      if (chunk_used_ == chunk_.size()) AppendChunk();
    }
  }

  // Writes what is left, padding the last byte with zero bits.
  void Finish() {
    AppendChunk();
    while (count_ > 0) {
      out_.push_back(static_cast<uint8_t>(bits_));
      bits_ >>= 8;
      count_ = count_ > 8 ? count_ - 8 : 0;
    }
  }

 private:
  // Whole bytes go out a chunk at a time: a stream is mostly short codes,
  // and appending to the vector byte by byte took most of the encoding time.
  void AppendChunk() {
    out_.insert(out_.end(), chunk_.begin(), chunk_.begin() + chunk_used_);
    chunk_used_ = 0;
  }

  std::vector<uint8_t>& out_;
  uint64_t bits_ = 0;
  unsigned count_ = 0;
  std::array<uint8_t, 256> chunk_{};  // a multiple of the four bytes Put writes at once
  size_t chunk_used_ = 0;
};

struct Match {
  unsigned length = 0;
  unsigned distance = 0;
  int gain = 0;  // bits saved against sending the covered bytes as literals
};

class Imploder {
 public:
  Imploder(std::span<const uint8_t> data, LiteralMode mode, unsigned dictionary_bits,
           bool search_matches, std::vector<uint8_t>& out)
      : data_(data),
        search_matches_(search_matches),
        coded_(mode == LiteralMode::kCoded),
        dictionary_bits_(dictionary_bits),
        window_(64u << dictionary_bits),
        hash_shift_(32 - std::clamp<unsigned>(static_cast<unsigned>(std::bit_width(data.size())),
                                              kMinHashBits, kMaxHashBits)),
        writer_(out),
        head3_(search_matches ? std::size_t{1} << (32 - hash_shift_) : 0, -1),
        head2_(search_matches ? std::size_t{1} << (32 - hash_shift_) : 0, -1),
        chain_(search_matches ? kChainSize : 0, -1) {
    if (coded_ && search_matches_) {
      // Prefix sums of literal costs price any stretch of literals at once.
      // They may wrap around on huge inputs; the differences stay exact.
      literal_cost_.resize(data.size() + 1);
      uint32_t sum = 0;
      for (std::size_t i = 0; i < data.size(); ++i) {
        literal_cost_[i] = sum;
        sum += 1 + codes::kLiteralBits[data[i]];
      }
      literal_cost_[data.size()] = sum;
    }
  }

  void Run() {
    if (search_matches_)
      EmitWithMatches();
    else
      EmitLiterals();
    writer_.Put(1, 1);
    writer_.Put(codes::kLengthWords[codes::kLengthSymbols - 1],
                codes::kLengthBits[codes::kLengthSymbols - 1]);
    writer_.Put(codes::kEndLength - codes::kLengthBase[codes::kLengthSymbols - 1],
                codes::kLengthExtra[codes::kLengthSymbols - 1]);
    writer_.Finish();
  }

 private:
  void EmitWithMatches() {
    const std::size_t size = data_.size();
    std::size_t pos = 0;
    Match pending;  // the match at pos - 1 still waiting for its decision
    bool has_pending = false;
    while (pos < size) {
      const Match match = FindMatch(pos);
      Insert(pos);
      if (has_pending) {
        if (match.gain > pending.gain) {
          // Better to send pos - 1 as a literal and start at pos.
          EmitLiteral(data_[pos - 1]);
          pending = match;
          ++pos;
          continue;
        }
        EmitMatch(pending);
        const std::size_t end = pos - 1 + pending.length;
        for (++pos; pos < end; ++pos) Insert(pos);
        has_pending = false;
        continue;
      }
      if (match.gain > 0) {
        if (match.length >= kNiceLength) {
          EmitMatch(match);
          const std::size_t end = pos + match.length;
          for (++pos; pos < end; ++pos) Insert(pos);
          continue;
        }
        pending = match;
        has_pending = true;
        ++pos;
        continue;
      }
      EmitLiteral(data_[pos]);
      ++pos;
    }
    // A pending match always reaches at least one byte past its start, so
    // the loop has settled it before running out of input.
  }

  uint32_t Hash3(const uint8_t* p) const {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    return (v * 2654435761u) >> hash_shift_;
  }
  uint32_t Hash2(const uint8_t* p) const {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8;
    return (v * 2246822519u) >> hash_shift_;
  }

  void Insert(std::size_t pos) {
    const std::size_t left = data_.size() - pos;
    if (left >= 3) {
      int64_t& head = head3_[Hash3(&data_[pos])];
      chain_[pos & (kChainSize - 1)] = head;
      head = static_cast<int64_t>(pos);
    }
    if (left >= 2) head2_[Hash2(&data_[pos])] = static_cast<int64_t>(pos);
  }

  unsigned LiteralCost(std::size_t pos, unsigned length) const {
    if (!coded_) return 9 * length;
    return literal_cost_[pos + length] - literal_cost_[pos];
  }

  unsigned MatchCost(unsigned length, unsigned distance) const {
    const unsigned raw = length == 2 ? 2 : dictionary_bits_;
    return kLengthCost[length] + codes::kDistanceBits[(distance - 1) >> raw] + raw;
  }

  int Gain(std::size_t pos, unsigned length, unsigned distance) const {
    return static_cast<int>(LiteralCost(pos, length)) -
           static_cast<int>(MatchCost(length, distance));
  }

  // Length of the common run of `a` and `b`, up to `limit`.
  static unsigned CommonLength(const uint8_t* a, const uint8_t* b, unsigned limit) {
    unsigned n = 0;
    while (n + 8 <= limit) {
      uint64_t x;
      uint64_t y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (x != y) {
        if constexpr (std::endian::native == std::endian::little) {
          return n + (std::countr_zero(x ^ y) >> 3);
        } else {
          return n + (std::countl_zero(x ^ y) >> 3);
        }
      }
      n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
  }

  // The most profitable match at `pos` against the positions inserted so far.
  Match FindMatch(std::size_t pos) const {
    Match best;
    const std::size_t left = data_.size() - pos;
    if (left < 2) return best;
    const auto limit = static_cast<unsigned>(std::min<std::size_t>(left, codes::kMaxMatch));
    const uint8_t* here = &data_[pos];

    // Chain order is nearest first, and the distance code never gets shorter
    // further back, so a later candidate can only win by being longer.
    if (left >= 3) {
      int64_t candidate = head3_[Hash3(here)];
      for (int steps = kMaxChain; candidate >= 0 && steps > 0; --steps) {
        const std::size_t distance = pos - static_cast<std::size_t>(candidate);
        if (distance > window_) break;
        const uint8_t* there = &data_[static_cast<std::size_t>(candidate)];
        if (best.length < 3 || (best.length < limit && there[best.length] == here[best.length])) {
          const unsigned length = CommonLength(here, there, limit);
          if (length >= 3 && length > best.length) {
            const int gain = Gain(pos, length, static_cast<unsigned>(distance));
            if (gain > best.gain) best = {length, static_cast<unsigned>(distance), gain};
            if (length >= kNiceLength || length == limit) break;
          }
        }
        const int64_t next = chain_[static_cast<std::size_t>(candidate) & (kChainSize - 1)];
        if (next >= candidate) break;  // the slot was reused by a newer position
        candidate = next;
      }
    }

    // The latest position with the same pair hash; it holds the pair
    // itself unless the hash collided.
    const int64_t pair = head2_[Hash2(here)];
    if (pair >= 0) {
      const std::size_t distance = pos - static_cast<std::size_t>(pair);
      const uint8_t* there = &data_[static_cast<std::size_t>(pair)];
      if (distance <= codes::kMaxDistanceLength2 && there[0] == here[0] && there[1] == here[1]) {
        const int gain = Gain(pos, 2, static_cast<unsigned>(distance));
        if (gain > best.gain) best = {2, static_cast<unsigned>(distance), gain};
      }
    }
    return best;
  }

  // Every byte a literal; plain ones (a zero bit and the byte) three to a Put.
  void EmitLiterals() {
    size_t i = 0;
    if (!coded_) {
      for (; i + 3 <= data_.size(); i += 3) {
        writer_.Put(
            uint32_t{data_[i]} << 1 | uint32_t{data_[i + 1]} << 10 | uint32_t{data_[i + 2]} << 19,
            27);
      }
    }
    for (; i < data_.size(); ++i) EmitLiteral(data_[i]);
  }

  void EmitLiteral(uint8_t value) {
    if (coded_) {
      writer_.Put(uint32_t{codes::kLiteralWords[value]} << 1, 1 + codes::kLiteralBits[value]);
    } else {
      writer_.Put(uint32_t{value} << 1, 9);
    }
  }

  void EmitMatch(const Match& match) {
    const unsigned symbol = kLengthSymbol[match.length];
    writer_.Put(1, 1);
    writer_.Put(codes::kLengthWords[symbol], codes::kLengthBits[symbol]);
    writer_.Put(match.length - codes::kLengthBase[symbol], codes::kLengthExtra[symbol]);
    const unsigned raw = match.length == 2 ? 2 : dictionary_bits_;
    const unsigned high = (match.distance - 1) >> raw;
    writer_.Put(codes::kDistanceWords[high], codes::kDistanceBits[high]);
    writer_.Put((match.distance - 1) & ((1u << raw) - 1), raw);
  }

  std::span<const uint8_t> data_;
  const bool search_matches_;
  const bool coded_;
  const unsigned dictionary_bits_;
  const std::size_t window_;
  const unsigned hash_shift_;
  BitWriter writer_;
  std::vector<int64_t> head3_;  // latest position of each 3-byte hash
  std::vector<int64_t> head2_;  // latest position of each 2-byte hash
  std::vector<int64_t> chain_;  // previous position with the same 3-byte hash
  std::vector<uint32_t> literal_cost_;
};

}  // namespace

std::vector<uint8_t> Implode(std::span<const uint8_t> data, const ImplodeOptions& options) {
  const LiteralMode mode =
      options.mode == LiteralMode::kCoded ? LiteralMode::kCoded : LiteralMode::kPlain;
  Dictionary dictionary = options.dictionary;
  if (dictionary != Dictionary::k1K && dictionary != Dictionary::k2K) dictionary = Dictionary::k4K;

  std::vector<uint8_t> out;
  // Literals alone take nine bits a byte in plain mode; a search mostly halves the data.
  out.reserve(options.search_matches ? data.size() / 2 + 16 : data.size() + data.size() / 8 + 16);
  out.push_back(static_cast<uint8_t>(mode));
  out.push_back(static_cast<uint8_t>(dictionary));
  Imploder(data, mode, static_cast<unsigned>(dictionary), options.search_matches, out).Run();
  return out;
}

}  // namespace implode
