// The encoder: round trips through our decoder on inputs chosen to hit the
// format's edges, and checks that it actually finds the matches it should.
#include "bank/implode/implode.h"

#include <gtest/gtest.h>

#include <string>

#include "implode/test_data.h"

namespace implode {
namespace {

using test::Bytes;

constexpr LiteralMode kModes[] = {LiteralMode::kPlain, LiteralMode::kCoded};
constexpr Dictionary kDictionaries[] = {Dictionary::k1K, Dictionary::k2K, Dictionary::k4K};

std::size_t WindowOf(Dictionary dictionary) {
  return std::size_t{64} << static_cast<int>(dictionary);
}

Bytes Same(std::size_t length, uint8_t value) { return Bytes(length, value); }

// A random block followed by its first `copy` bytes again, `gap` bytes later.
Bytes Repeat(std::size_t block, std::size_t gap, std::size_t copy, uint32_t seed) {
  const Bytes first = test::RandomBytes(block, seed);
  return test::Concat(
      {first, test::RandomBytes(gap, seed + 1), Bytes(first.begin(), first.begin() + copy)});
}

// Random bytes in which many 2-byte pairs recur exactly `distance` later.
Bytes PairsAt(std::size_t distance) {
  Bytes out = test::RandomBytes(4 * distance, static_cast<uint32_t>(distance));
  for (std::size_t j = 0; j + distance + 1 < out.size(); j += 5) {
    out[j + distance] = out[j];
    out[j + distance + 1] = out[j + 1];
  }
  return out;
}

struct Input {
  std::string name;
  Bytes data;
};

std::vector<Input> Inputs() {
  std::vector<Input> inputs = {
      {"empty", {}},
      {"one byte", {0x5A}},
      {"two bytes", {0x00, 0xFF}},
      {"three equal bytes", Same(3, 7)},
      {"all byte values",
       [] {
         Bytes all;
         for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
         return all;
       }()},
      {"run of 517", Same(517, 'a')},
      {"run of 518", Same(518, 'a')},
      {"run of 519", Same(519, 'a')},
      {"run of 520", Same(520, 'a')},
      {"run of 1037", Same(1037, 0)},
      {"long run", Same(100000, 0xFF)},
      {"copy of 518", Repeat(600, 10, 518, 11)},
      {"copy of 519", Repeat(600, 10, 519, 12)},
      {"copy of 520", Repeat(600, 10, 520, 13)},
      {"pairs at 255", PairsAt(255)},
      {"pairs at 256", PairsAt(256)},
      {"pairs at 257", PairsAt(257)},
      {"text", test::Text(50000)},
      {"picture", test::Picture(50000)},
      {"samples", test::Samples(50000)},
      {"random", test::RandomBytes(30000, 14)},
      {"mixed", test::Concat({test::Text(20000), test::Samples(20000), test::Picture(20000)})},
  };
  // Repeats right at and just past the edge of each window.
  for (Dictionary dictionary : kDictionaries) {
    const std::size_t window = WindowOf(dictionary);
    for (std::size_t distance : {window - 1, window, window + 1}) {
      inputs.push_back({"repeat at " + std::to_string(distance),
                        Repeat(distance, 0, distance, static_cast<uint32_t>(distance))});
      inputs.push_back({"pair at " + std::to_string(distance),
                        Repeat(distance, 0, 2, static_cast<uint32_t>(distance) + 7)});
    }
  }
  return inputs;
}

TEST(Implode, RoundTripsInEveryModeAndDictionary) {
  for (const Input& input : Inputs()) {
    for (LiteralMode mode : kModes) {
      for (Dictionary dictionary : kDictionaries) {
        SCOPED_TRACE(input.name + " mode " + std::to_string(static_cast<int>(mode)) + " window " +
                     std::to_string(WindowOf(dictionary)));
        const Bytes stream = Implode(input.data, {mode, dictionary});
        ASSERT_GE(stream.size(), 4u);
        EXPECT_EQ(stream[0], static_cast<uint8_t>(mode));
        EXPECT_EQ(stream[1], static_cast<uint8_t>(dictionary));
        ExplodeResult result{};
        EXPECT_EQ(ExplodeBuffer(stream, &result), input.data);
        EXPECT_EQ(result, ExplodeResult::kEnd);
      }
    }
  }
}

// A random block repeated exactly one window later is coded almost for free;
// a block whose repeat is just out of reach costs as much again.
// Without the search every byte is a literal, even in a run that would
// compress to almost nothing: 9 bits a byte in the plain mode, and the
// stream expands to the input in every mode.
TEST(Implode, WithoutTheSearchEveryByteIsALiteral) {
  const Bytes run = Same(1000, 'a');
  for (LiteralMode mode : kModes) {
    ImplodeOptions options{mode, Dictionary::k4K};
    options.search_matches = false;
    const Bytes stream = Implode(run, options);
    ExplodeResult result{};
    EXPECT_EQ(ExplodeBuffer(stream, &result), run);
    EXPECT_EQ(result, ExplodeResult::kEnd);
    if (mode == LiteralMode::kPlain) {
      EXPECT_EQ(stream.size(), 2u + (9000 + 16 + 7) / 8);
    }
  }
  ImplodeOptions options{};
  options.search_matches = false;
  for (const Input& input : Inputs()) {
    SCOPED_TRACE(input.name);
    EXPECT_EQ(ExplodeBuffer(Implode(input.data, options)), input.data);
  }
}

TEST(Implode, UsesMatchesUpToTheWindowEdgeAndNoFurther) {
  for (Dictionary dictionary : kDictionaries) {
    SCOPED_TRACE(WindowOf(dictionary));
    const std::size_t window = WindowOf(dictionary);
    const std::size_t literals = window * 9 / 8;
    const Bytes reachable = Repeat(window, 0, window, 21);
    EXPECT_LT(Implode(reachable, {LiteralMode::kPlain, dictionary}).size(),
              literals + literals / 20);
    const Bytes unreachable = Repeat(window + 1, 0, window, 22);
    EXPECT_GT(Implode(unreachable, {LiteralMode::kPlain, dictionary}).size(), 2 * literals - 40);
  }
  // About 150 pairs recur: at 256 each is sent as a length-2 match, which
  // saves 4 bits over two literals; at 257 none can be.
  const std::size_t pairs_at_256 = Implode(PairsAt(256), {}).size();
  const std::size_t pairs_at_257 = Implode(PairsAt(257), {}).size();
  EXPECT_LT(pairs_at_256 + 50, pairs_at_257) << pairs_at_256 << " " << pairs_at_257;
}

struct RatioCase {
  const char* name;
  Bytes data;
  LiteralMode mode;
  double at_most;  // compressed size / input size
};

TEST(Implode, CompressesWhatShouldCompress) {
  const RatioCase cases[] = {
      {"long run", Same(100000, 0), LiteralMode::kPlain, 0.007},
      {"text, plain literals", test::Text(50000), LiteralMode::kPlain, 0.35},
      {"text, coded literals", test::Text(50000), LiteralMode::kCoded, 0.3},
      {"picture", test::Picture(50000), LiteralMode::kPlain, 0.6},
      // Incompressible data grows only by the literal flags.
      {"random", test::RandomBytes(50000, 31), LiteralMode::kPlain, 1.13},
  };
  for (const RatioCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double ratio =
        static_cast<double>(Implode(c.data, {c.mode, Dictionary::k4K}).size()) / c.data.size();
    EXPECT_LE(ratio, c.at_most);
  }
  // Coded literals pay off on text only.
  const Bytes text = test::Text(50000);
  EXPECT_LT(Implode(text, {LiteralMode::kCoded}).size(),
            Implode(text, {LiteralMode::kPlain}).size());
  const Bytes samples = test::Samples(50000);
  EXPECT_GT(Implode(samples, {LiteralMode::kCoded}).size(),
            Implode(samples, {LiteralMode::kPlain}).size());
}

}  // namespace
}  // namespace implode
