// The decoder against hand-made streams, its streaming contract, and its
// behaviour on damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "bank/implode/implode.h"
#include "implode/reference_explode.h"
#include "implode/test_data.h"

namespace implode {
namespace {

using test::Bytes;

// Builds a stream bit by bit, independently of the codec's own tables: code
// words are given as their canonical bits and sent inverted, first bit first.
class StreamBuilder {
 public:
  // The two header bytes are stored as given, without a check. The first item bit never lands in
  // them, because used_ starts at 8 and makes Bit open a new byte.
  StreamBuilder(uint8_t mode, uint8_t dictionary) : bytes_{mode, dictionary} {}

  // `count` raw bits, least significant first.
  StreamBuilder& Raw(uint32_t value, int count) {
    // Raw(1, 4) sends 1 0 0 0. Flags, plain literals, extra length bits and low distance bits all
    // pass through here.
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
    return *this;
  }
  StreamBuilder& Word(std::string_view canonical) {
    // The inversion happens here, so callers can write the words as a code table lists them:
    // "0100" goes out as 1 0 1 1.
    for (char c : canonical) Bit(c == '0' ? 1 : 0);
    return *this;
  }
  // Nine bits in literal mode 0: a 0 flag, then the byte itself. 'a' (0x61) goes out as 0, then 1
  // 0 0 0 0 1 1 0.
  StreamBuilder& Literal(uint8_t value) { return Raw(0, 1).Raw(value, 8); }
  // The form for literal mode 1, where the byte is replaced by its code word. The caller must pair
  // it with a header whose first byte is 1, as nothing here checks the mode.
  StreamBuilder& CodedLiteral(std::string_view canonical) { return Raw(0, 1).Word(canonical); }
  // Flag and length word; extra and distance bits follow by hand.
  StreamBuilder& Match(std::string_view length_word) { return Raw(1, 1).Word(length_word); }
  // The end item is a match with the last length symbol and all eight extra bits set; no distance
  // follows it. The largest value that still means a length is 254, which gives 518. Started on a
  // byte boundary, the item is the two bytes 01 FF.
  StreamBuilder& End() { return Match("1111111").Raw(255, 8); }
  // Returns a copy, so the builder can go on being used. Bits not yet filled in the last byte are
  // 0.
  Bytes Done() const { return bytes_; }

 private:
  void Bit(uint32_t bit) {
    // A byte is appended only when there is a bit to put in it, so a stream that ends on a byte
    // boundary carries no spare byte.
    if (used_ == 8) {
      bytes_.push_back(0);
      used_ = 0;
    }
    // Fills the byte from bit 0 upwards. `bit` must be 0 or 1, since a larger value would spill
    // into the positions above it.
    bytes_.back() |= static_cast<uint8_t>(bit << used_++);
  }

  Bytes bytes_;
  // Bits already taken in the last byte; 8 means it is full.
  int used_ = 8;
};

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Letters(17) is "ABCDEFGHIJKLMNOPQ". A count above 26 would run on past 'Z'.
std::string Letters(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>('A' + i);
  return out;
}

struct HandMadeCase {
  const char* name;
  Bytes stream;
  // What must have been delivered by the time decoding stops, also when `result` is an error: the
  // bad distance case still expects its "a".
  std::string output;
  ExplodeResult result;
};

TEST(Explode, HandMadeStreams) {
  // Seventeen literals put 'A' exactly 17 back. With four raw bits the first distance is 1 * 16 +
  // 0 + 1 = 17, so the ten bytes copied are "ABCDEFGHIJ".
  StreamBuilder far_copy(0, 4);
  for (char c : Letters(17)) far_copy.Literal(static_cast<uint8_t>(c));
  // Length symbol 8 (base 10, one extra bit), distance symbol 1 (word 0100).
  far_copy.Match("11011").Raw(0, 1).Word("0100").Raw(0, 4);
  // Length 10 + 1 = 11 at distance 0 * 16 + 0 + 1 = 1. The copy overlaps its own output and
  // repeats the last byte, 'J', eleven times.
  far_copy.Match("11011").Raw(1, 1).Word("00").Raw(0, 4);

  // Distances are the symbol shifted left by the raw bits, plus those bits, plus 1. The raw bits
  // number as many as the dictionary code (4 to 6), but two for a match of length 2. So in the
  // second match case "ab" is copied from 0 * 4 + 1 + 1 = 2 back, and symbol 63 with raw 3 reaches
  // 63 * 4 + 3 + 1 = 256, the farthest a length-2 match can go.
  const HandMadeCase cases[] = {
      {"empty stream", {0x00, 0x04, 0x01, 0xFF}, "", ExplodeResult::kEnd},
      {"what follows the end item is ignored",
       {0x00, 0x04, 0x01, 0xFF, 0x12, 0x34},
       "",
       ExplodeResult::kEnd},
      // Length 2 is symbol 1 (word 010, bits 1 0 1); length 3 is symbol 0
      // (word 00, bits 1 1).
      {"length symbols 0 and 1",
       StreamBuilder(0, 4)
           .Literal('a')
           .Literal('b')
           .Match("010")
           .Word("00")
           .Raw(1, 2)
           .Match("00")
           .Word("00")
           .Raw(0, 4)
           .End()
           .Done(),
       "ababbbb", ExplodeResult::kEnd},
      {"distance symbol 1 and extra length bits", far_copy.End().Done(),
       Letters(17) + Letters(10) + std::string(11, 'J'), ExplodeResult::kEnd},
      {"longest match",
       StreamBuilder(0, 4)
           .Literal('z')
           .Match("1111111")
           .Raw(254, 8)
           .Word("00")
           .Raw(0, 4)
           .End()
           .Done(),
       std::string(519, 'z'), ExplodeResult::kEnd},
      {"six raw distance bits",
       StreamBuilder(0, 6).Literal('x').Literal('y').Match("00").Word("00").Raw(1, 6).End().Done(),
       "xyxyx", ExplodeResult::kEnd},
      {"length 2 at distance 256",
       StreamBuilder(0, 4)
           .Literal('q')
           .Match("1111110")  // symbol 14: base 136, seven extra bits
           .Raw(255 - 136, 7)
           .Word("00")
           .Raw(0, 4)
           .Match("010")
           .Word("11111111")
           .Raw(3, 2)
           .End()
           .Done(),
       std::string(258, 'q'), ExplodeResult::kEnd},
      // Space is the only 4-bit literal (0000); 'e' is the third 5-bit one
      // after 'E' and 'a' (00010, 00011, 00100).
      {"coded literals",
       StreamBuilder(1, 4)
           .CodedLiteral("00100")
           .CodedLiteral("0000")
           .CodedLiteral("00011")
           .End()
           .Done(),
       "e a", ExplodeResult::kEnd},
      {"distance to the very first byte",
       StreamBuilder(0, 4).Literal('a').Literal('b').Match("00").Word("00").Raw(1, 4).End().Done(),
       "ababa", ExplodeResult::kEnd},
      {"distance before the start",
       StreamBuilder(0, 4).Literal('a').Match("00").Word("00").Raw(1, 4).End().Done(), "a",
       ExplodeResult::kBadDistance},
      {"no end item", StreamBuilder(0, 4).Literal('a').Done(), "a", ExplodeResult::kInputEnded},
      {"no input", {}, "", ExplodeResult::kInputEnded},
      {"header cut short", {0x00}, "", ExplodeResult::kInputEnded},
      {"header only", {0x01, 0x06}, "", ExplodeResult::kInputEnded},
      {"literal mode 2", {0x02, 0x04, 0x01, 0xFF}, "", ExplodeResult::kBadHeader},
      {"dictionary code 3", {0x00, 0x03, 0x01, 0xFF}, "", ExplodeResult::kBadHeader},
      {"dictionary code 7", {0x01, 0x07, 0x01, 0xFF}, "", ExplodeResult::kBadHeader},
      {"header FF FF", {0xFF, 0xFF, 0x01, 0xFF}, "", ExplodeResult::kBadHeader},
  };
  for (const HandMadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExplodeResult result{};
    // The output is compared before the result because this call is what fills `result`.
    EXPECT_EQ(ExplodeBuffer(c.stream, &result), ToBytes(c.output));
    EXPECT_EQ(result, c.result);
    // The plain decoder that serves as the oracle below agrees.
    const reference::Expansion expected = reference::Explode(c.stream);
    // Holding the oracle to the same hand-made answers matters because later tests take its output
    // as the truth on damaged streams, where no original data exists.
    EXPECT_EQ(expected.output, ToBytes(c.output));
    EXPECT_EQ(expected.result, c.result);
  }
}

TEST(Explode, EmptyStreamIsTheWorkedExample) {
  EXPECT_EQ(Implode({}, {LiteralMode::kPlain, Dictionary::k1K}), Bytes({0x00, 0x04, 0x01, 0xFF}));
}

// Runs Explode over `stream` handing out at most `piece` bytes per request,
// and records the sizes requested.
struct Expansion {
  // `requests` holds the sizes Explode asked for, not the smaller counts it may have been given.
  Bytes output;
  ExplodeResult result;
  std::vector<unsigned> requests;
};

Expansion ExplodeInPieces(const Bytes& stream, unsigned piece) {
  Expansion run;
  std::size_t offset = 0;
  std::vector<uint8_t> work(kExplodeWorkSize);
  run.result = Explode(
      [&](uint8_t* buffer, unsigned size) {
        run.requests.push_back(size);
        // The smallest of what was asked for, the piece limit and what is left. Once the stream is
        // used up this is 0, which tells the decoder that the input has ended.
        const auto count =
            static_cast<unsigned>(std::min<std::size_t>({size, piece, stream.size() - offset}));
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer);
        offset += count;
        return count;
      },
      [&](const uint8_t* buffer, unsigned size) {
        run.output.insert(run.output.end(), buffer, buffer + size);
      },
      work);
  return run;
}

TEST(Explode, RequestsWholePiecesAndNothingPastTheEndItem) {
  const Bytes data = test::Concat({test::Text(30000), test::RandomBytes(9000, 5)});
  const Bytes stream = Implode(data, {LiteralMode::kCoded, Dictionary::k4K});
  ASSERT_GT(stream.size(), 3 * kExplodeReadSize);
  // Random bytes directly behind the end item make sure that the decoder stops because of the item
  // and not because the input ran out.
  const Bytes padded = test::Concat({stream, test::RandomBytes(5000, 6)});

  const Expansion run = ExplodeInPieces(padded, kExplodeReadSize);
  EXPECT_EQ(run.result, ExplodeResult::kEnd);
  EXPECT_EQ(run.output, data);
  // Rounded up: a stream of three full pieces and one byte takes four requests. One more would
  // mean that the decoder read ahead after finding the end item.
  EXPECT_EQ(run.requests.size(), (stream.size() + kExplodeReadSize - 1) / kExplodeReadSize);
  for (unsigned size : run.requests) EXPECT_EQ(size, kExplodeReadSize);
}

// The input may arrive in arbitrary pieces; only a 0 means the end. Damaged
// streams must give the same result and output however they are cut.
TEST(Explode, PiecesOfAnySizeGiveTheSameResult) {
  const Bytes text = test::Text(20000);
  Bytes damaged = Implode(text, {LiteralMode::kPlain, Dictionary::k2K});
  // Cutting off the last third removes the end item, so this stream has to run out of input.
  damaged.resize(damaged.size() * 2 / 3);
  const Bytes streams[] = {
      Implode(text, {LiteralMode::kCoded, Dictionary::k1K}),
      Implode(test::Picture(40000), {LiteralMode::kPlain, Dictionary::k4K}),
      damaged,
      test::Concat({{0x01, 0x05}, test::RandomBytes(6000, 7)}),
  };
  for (const Bytes& stream : streams) {
    const Expansion whole = ExplodeInPieces(stream, kExplodeReadSize);
    // With pieces of one byte, code words and the two header bytes are split across requests. The
    // sizes 7, 8 and 9 lie around a multiple of eight.
    for (unsigned piece : {1u, 3u, 7u, 8u, 9u, 1000u, 2047u}) {
      SCOPED_TRACE(piece);
      const Expansion cut = ExplodeInPieces(stream, piece);
      EXPECT_EQ(cut.result, whole.result);
      EXPECT_EQ(cut.output, whole.output);
    }
  }
}

TEST(Explode, TooSmallAWorkAreaIsRefused) {
  // One byte short, the closest size that must be refused. The refusal has to come before any
  // input is taken or output given, so both callbacks count into `calls`.
  std::vector<uint8_t> work(kExplodeWorkSize - 1);
  int calls = 0;
  const ExplodeResult result = Explode(
      [&](uint8_t*, unsigned) {
        ++calls;
        return 0u;
      },
      [&](const uint8_t*, unsigned) { ++calls; }, work);
  EXPECT_EQ(result, ExplodeResult::kBadHeader);
  EXPECT_EQ(calls, 0);
}

bool IsPrefix(const Bytes& part, const Bytes& whole) {
  // The size test comes first, because std::equal would otherwise read past the end of a shorter
  // `whole`.
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(Explode, EveryTruncationEndsEarlyWithAPrefixOfTheOutput) {
  const Bytes inputs[] = {test::Text(3000),
                          test::Concat({test::RandomBytes(2500, 8), test::Picture(3000)})};
  for (const Bytes& data : inputs) {
    for (LiteralMode mode : {LiteralMode::kPlain, LiteralMode::kCoded}) {
      const Bytes stream = Implode(data, {mode, Dictionary::k4K});
      // The full length is left out, since it would end with kEnd. The end item is 16 bits long
      // and closes the stream, so dropping even one byte cuts into it and kInputEnded is the right
      // answer throughout.
      for (std::size_t size = 0; size < stream.size(); ++size) {
        SCOPED_TRACE(size);
        ExplodeResult result{};
        const Bytes output = ExplodeBuffer(std::span<const uint8_t>(stream).first(size), &result);
        ASSERT_EQ(result, ExplodeResult::kInputEnded);
        ASSERT_TRUE(IsPrefix(output, data));
        // Everything up to the last whole item is delivered.
        ASSERT_EQ(output, reference::Explode(std::span<const uint8_t>(stream).first(size)).output);
      }
    }
  }
}

// Random bytes, with and without a legal header, decode exactly as the
// plain bit-at-a-time decoder does.
TEST(Explode, GarbageDecodesLikeThePlainDecoder) {
  for (uint32_t seed = 0; seed < 400; ++seed) {
    SCOPED_TRACE(seed);
    // Lengths run from 0 to below 9000. Seed 5, for example, gives 185 bytes with mode 1 and
    // dictionary code 6.
    Bytes stream = test::RandomBytes(seed * 37 % 9000, seed);
    // Three seeds in four get a legal header, so that decoding goes on into the items. The others
    // keep their random first bytes, which mostly exercise the header check.
    if (seed % 4 != 0 && stream.size() >= 2) {
      stream[0] = seed & 1;
      stream[1] = static_cast<uint8_t>(4 + seed % 3);
    }
    const reference::Expansion expected = reference::Explode(stream);
    ExplodeResult result{};
    ASSERT_EQ(ExplodeBuffer(stream, &result), expected.output);
    ASSERT_EQ(result, expected.result);
  }
}

// Long matches ending at every few offsets against the end of the window,
// with guard bytes around the work area.
TEST(Explode, StaysInsideItsWorkArea) {
  constexpr std::size_t kGuard = 64;
  // Moves the same data through 75 start positions, 0 to 518. One block with its separator is 519
  // bytes, so the steps cover about one whole period.
  for (std::size_t shift = 0; shift < 520; shift += 7) {
    SCOPED_TRACE(shift);
    Bytes data = test::RandomBytes(shift, static_cast<uint32_t>(shift));
    for (int block = 0; block < 30; ++block) {
      // A new value in each block means a run cannot be copied from an earlier block. It can go
      // out as one literal and a match of 517 at distance 1, and the 0xEE then ends the run.
      data.insert(data.end(), 518, static_cast<uint8_t>(block));
      data.push_back(0xEE);
    }
    const Bytes stream = Implode(data, {LiteralMode::kPlain, Dictionary::k4K});
    Bytes area(kExplodeWorkSize + 2 * kGuard, 0xA5);
    std::size_t offset = 0;
    Bytes output;
    const ExplodeResult result = Explode(
        [&](uint8_t* buffer, unsigned size) {
          const auto count =
              static_cast<unsigned>(std::min<std::size_t>(size, stream.size() - offset));
          std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(offset), count, buffer);
          offset += count;
          return count;
        },
        [&](const uint8_t* buffer, unsigned size) {
          output.insert(output.end(), buffer, buffer + size);
        },
        std::span<uint8_t>(area).subspan(kGuard, kExplodeWorkSize));
    // Decoding must also be right, otherwise intact guards could just mean that the decoder
    // stopped early.
    EXPECT_EQ(result, ExplodeResult::kEnd);
    EXPECT_EQ(output, data);
    const auto untouched = [](uint8_t b) { return b == 0xA5; };
    ASSERT_TRUE(std::all_of(area.begin(), area.begin() + kGuard, untouched));
    ASSERT_TRUE(std::all_of(area.end() - kGuard, area.end(), untouched));
  }
}

}  // namespace
}  // namespace implode
