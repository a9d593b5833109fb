// The expansion of a member: the pieces in which the compressed data is
// handed to the decompressor, and members whose data is damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "bank/bank_fixture.h"
#include "bank/implode/implode.h"
#include "support/bank_builder.h"

namespace {

using bank_test::BankFixture;
using test_support::BankEntry;
using test_support::BuildBank;
using test_support::Bytes;
using Data = std::vector<uint8_t>;

Data Noise(size_t size, uint32_t seed) {
  Data data(size);
  for (uint8_t& b : data) {
    seed = seed * 1664525 + 1013904223;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return data;
}

Data Text(size_t size) {
  static const std::string words = "the quick brown fox jumps over the lazy dog ";
  Data data;
  for (size_t i = 0; data.size() < size; ++i)
    data.push_back(static_cast<uint8_t>(words[i % words.size()] + i / 997 % 3));
  return data;
}

std::string AsText(const Data& data) { return std::string(data.begin(), data.end()); }

TEST(BankExpansion, MembersFollowedByOtherMembersExpandWhole) {
  // Streams shorter than a piece, around one piece and several pieces long,
  // each followed by more entries whose bytes the last piece also carries.
  const std::vector<test_support::TestMember> members = {
      {"TINY", Bytes("t")},
      {"NOISE1", Noise(1800, 1)},
      {"NOISE2", Noise(2100, 2)},
      {"TEXT", Text(30000), {implode::LiteralMode::kCoded, implode::Dictionary::k1K}},
      {"NOISE3", Noise(9000, 3), {implode::LiteralMode::kCoded, implode::Dictionary::k2K}},
      {"LAST", Bytes("last")},
  };
  BankFixture f(BuildBank(members));
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    f.bank().OpenMember(m.name);
    EXPECT_EQ(f.bank().MemberSize(), static_cast<int32_t>(m.data.size()));
    EXPECT_EQ(f.ReadRest(), AsText(m.data));
    f.bank().CloseMember();
  }
}

TEST(BankExpansion, DataIsHandedOverInWholePiecesUntilTheCompressedSizeIsReached) {
  const Data data = Noise(5000, 7);
  const Data stream = implode::Implode(data, {});
  ASSERT_GT(stream.size(), 4096u);
  ASSERT_LT(stream.size(), 6144u);
  struct Case {
    int32_t header_size;    // the compressed size the header gives
    size_t expected_input;  // the stream bytes the decompressor then gets
  };
  // The reads are not cut at the compressed size: a size of 1 still hands
  // over a whole piece, and a size just past a piece hands over the next.
  for (const Case& c : {Case{1, 2048}, Case{2048, 2048}, Case{2049, 4096},
                        Case{static_cast<int32_t>(stream.size()), stream.size()}}) {
    SCOPED_TRACE(c.header_size);
    Data entry = BankEntry("M", stream, static_cast<int32_t>(data.size()));
    for (int i = 0; i < 4; ++i) entry[18 + i] = static_cast<uint8_t>(c.header_size >> (8 * i));
    BankFixture f(entry);
    f.bank().OpenMember("m");
    const std::string got = f.ReadRest();
    const Data from_input =
        implode::ExplodeBuffer(Data(stream.begin(), stream.begin() + c.expected_input));
    EXPECT_EQ(got, AsText(from_input));
    EXPECT_EQ(f.bank().MemberSize(), 5000);
  }
}

TEST(BankExpansion, CutStreamGivesAShortMemberWithTheHeadersSize) {
  const Data data = Text(20000);
  const Data stream =
      implode::Implode(data, {implode::LiteralMode::kCoded, implode::Dictionary::k4K});
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, stream.size() / 3, stream.size() - 16}) {
    SCOPED_TRACE(cut);
    // The member is last, so nothing after it fills the pieces.
    const Data bank =
        test_support::BankEntry("CUT", Data(stream.begin(), stream.begin() + cut), 20000);
    BankFixture f(bank);
    f.bank().OpenMember("cut");
    EXPECT_EQ(f.bank().MemberSize(), 20000);
    const std::string got = f.ReadRest();
    EXPECT_LT(got.size(), data.size());
    EXPECT_EQ(got, AsText(data).substr(0, got.size()));
    EXPECT_TRUE(f.bank().MemberEof());
  }
}

TEST(BankExpansion, GarbageStreamGivesWhateverWasWrittenAndNoMessage) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    Data garbage = Noise(100 + seed * 97, seed);
    if (seed % 2 == 0) {
      garbage[0] = static_cast<uint8_t>(seed % 4 / 2);  // a legal header, then noise
      garbage[1] = static_cast<uint8_t>(4 + seed % 3);
    }
    Data bank = BuildBank({{"A", Bytes("a")}});
    const Data junk = BankEntry("JUNK", garbage, 1234);
    bank.insert(bank.end(), junk.begin(), junk.end());
    BankFixture f(bank);
    f.bank().OpenMember("junk");
    EXPECT_EQ(f.bank().MemberSize(), 1234);
    f.ReadRest(100);
    f.bank().SeekMember(0);
    std::string line;
    for (int i = 0; i < 10000 && !f.bank().MemberEof(); ++i) f.bank().ReadMemberLine(line);
    EXPECT_EQ(f.TextRow(2), "");
    f.bank().CloseMember();
    EXPECT_FALSE(f.TempExists());
  }
}

}  // namespace
