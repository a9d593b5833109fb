// Banks: the walk the player's lookup makes, finding members, the problems
// that check reports, and banks built by the packer.
#include "bank/bank_file.h"

#include <gtest/gtest.h>

#include "introkit/kit_test.h"
#include "support/bank_builder.h"

namespace introkit {
namespace {

using test::Bytes;

// Joins the parts with nothing between them, so an entry's offset in a bank is the sum of the
// sizes before it. The walk tests rely on this when they expect the second entry at `a.size()`.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Makes a valid entry: a 26-byte header that records the expanded size, then the imploded stream.
// The tests below damage it by fixed offset: the expanded size starts at byte 22 and the stream at
// byte 26.
Bytes Entry(const std::string& name, const Bytes& data,
            implode::ImplodeOptions options = {implode::LiteralMode::kPlain,
                                               implode::Dictionary::k4K}) {
  return test_support::BankEntry(name, implode::Implode(data, options),
                                 static_cast<int32_t>(data.size()));
}

// An entry header with any compressed size, followed by `payload`.
Bytes RawEntry(const std::string& name, int32_t compressed, const Bytes& payload = {}) {
  // The compressed size is written as given and never compared with `payload`, so a test can claim
  // 1000 bytes and supply 10, or pass a negative size. The expanded size is 0.
  const bank::BankEntryHeader header = MakeEntryHeader(name, compressed, 0);
  return Concat({Bytes(header.bytes.begin(), header.bytes.end()), payload});
}

const Bytes kText =
    test_support::Bytes("the quick brown fox jumps over the lazy dog, twice: the quick");

// One bank and the walk expected over it. The `last_` fields describe only the final entry visited
// and are not looked at when the walk finds none.
struct WalkCase {
  const char* name;
  Bytes bank;
  std::vector<std::string> names;  // of the entries visited
  // Header bytes that the bank really holds: 26 for a whole header, fewer when the bank ends
  // inside it.
  uint64_t last_header_bytes;
  bool last_past_end, last_stops;
};

TEST(BankWalk, VisitsEntriesAsThePlayerDoes) {
  // Cut to 9 bytes, `b` keeps five zero bytes, the name's length byte (5) and "B.T". The name
  // still has its stated length, with zeros for the two missing letters, hence the explicit length
  // 5 in the expected string.
  const Bytes a = Entry("A.TXT", kText), b = Entry("B.TXT", Bytes(300, 'b'));
  // After a header the walk moves on by 26 plus the compressed size. For "D" that is 26 - 26 = 0,
  // so it would stay in place for good; it stops there and the entry behind is not visited. For
  // "E" it is 6, which leaves 20 of the 26 bytes, and the length byte read there is a zero, so the
  // name is empty.
  const std::vector<WalkCase> cases = {
      {"empty bank", {}, {}, 0, false, false},
      {"two entries", Concat({a, b}), {"A.TXT", "B.TXT"}, 26, false, false},
      {"size past the end",
       Concat({a, RawEntry("C", 1000, Bytes(10, 0))}),
       {"A.TXT", "C"},
       26,
       true,
       false},
      {"header cut short",
       Concat({a, Bytes(b.begin(), b.begin() + 9)}),
       {"A.TXT", std::string("B.T\0\0", 5)},
       9,
       true,
       false},
      {"size that stops the walk", Concat({RawEntry("D", -26), a}), {"D"}, 26, false, true},
      // 26 - 20 bytes on, inside the same header: the next "header" is cut short.
      {"negative size still moving on", RawEntry("E", -20), {"E", ""}, 20, true, false},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = WalkBank(c.bank);
    // The counts must agree before the loop below uses one index for both lists.
    ASSERT_EQ(entries.size(), c.names.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].Name(), c.names[i]);
    // An empty walk has no last entry, and `back()` on an empty vector is undefined.
    if (entries.empty()) continue;
    EXPECT_EQ(entries.back().header_bytes, c.last_header_bytes);
    EXPECT_EQ(entries.back().size_past_end, c.last_past_end);
    EXPECT_EQ(entries.back().stops_walk, c.last_stops);
  }
}

// A stream is a view into the bank, cut to the bytes that exist: "C" claims 1000 but gets the 10
// that follow its header.
TEST(BankWalk, StreamsStopAtTheirSizeOrTheBanksEnd) {
  const Bytes a = Entry("A.TXT", kText);
  const Bytes bank = Concat({a, RawEntry("C", 1000, Bytes(10, 7))});
  const auto entries = WalkBank(bank);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].stream.size(), a.size() - 26);
  // The same address, not just equal bytes: entries point into the bank's buffer, so the bank must
  // outlive them. For that reason the tests walk a named bank and not a temporary.
  EXPECT_EQ(entries[0].stream.data(), bank.data() + 26);
  EXPECT_EQ(entries[1].offset, a.size());
  EXPECT_EQ(entries[1].stream.size(), 10u);
  EXPECT_EQ(ExpandMember(entries[0]).bytes, kText);
}

// Only the request is upper-cased; stored names are compared as they are. An entry stored as
// "lower" can therefore not be reached by any spelling. The result points into `entries`, so the
// vector must stay alive and unchanged while it is used.
TEST(BankWalk, FindsMembersAsThePlayerDoes) {
  const Bytes bank = Concat({Entry("lower", kText), Entry("PIC.PCX", Bytes(5, 1)),
                             Entry("PIC.PCX", Bytes(5, 2)), Entry("ABCDEFGHIJKL", kText)});
  const auto entries = WalkBank(bank);
  EXPECT_EQ(FindMember(entries, "pic.pcx"), &entries[1]);  // the first of two
  EXPECT_EQ(FindMember(entries, "PIC.PCX"), &entries[1]);
  EXPECT_EQ(FindMember(entries, "lower"), nullptr);  // requests are upper-cased
  EXPECT_EQ(FindMember(entries, "abcdefghijkl"), &entries[3]);
  // Thirteen characters, one more than the stored name: a request is not cut to fit. The next line
  // shows that a prefix does not match either.
  EXPECT_EQ(FindMember(entries, "ABCDEFGHIJKLM"), nullptr);
  EXPECT_EQ(FindMember(entries, "PIC"), nullptr);
}

TEST(BankCheck, ReportsEachProblemOnceWithItsMember) {
  const Bytes good = Entry("GOOD.TXT", kText);
  Bytes wrong_size = Entry("SIZE.TXT", kText);
  // Flips the lowest bit of the expanded size. `kText` has 61 bytes, so the header now says 60 and
  // the stream yields one byte too many. An even length would go up instead and give the other
  // problem.
  wrong_size[22] ^= 1;
  Bytes larger_size = Entry("MORE.TXT", kText);
  // Byte 23 is the next higher byte of the same little-endian size, so the header says 61 + 256 =
  // 317, more than the stream yields.
  larger_size[23] ^= 1;
  Bytes bad_header = Entry("HEAD.TXT", kText);
  // Byte 27 is the second byte of the stream, straight after the 26 header bytes and the literal
  // mode.
  bad_header[27] = 9;  // dictionary code
  Bytes short_stream = Entry("CUT.TXT", test::SampleText(2000));
  short_stream.resize(short_stream.size() - 5);
  // The header is rebuilt to state the shortened stream's own length. With the old length the
  // entry would point past the bank's end, a different problem from a stream that lacks its end
  // item.
  const bank::BankEntryHeader cut_header =
      MakeEntryHeader("CUT.TXT", static_cast<int32_t>(short_stream.size() - 26), 2000);
  std::copy(cut_header.bytes.begin(), cut_header.bytes.end(), short_stream.begin());

  struct Case {
    const char* name;
    Bytes bank;
    std::string member, text;  // the one problem expected; none when text is empty
  };
  const std::vector<Case> cases = {
      {"a good bank",
       Concat({good, Entry("B", Bytes(100, 0),
                           {implode::LiteralMode::kCoded, implode::Dictionary::k1K})}),
       "", ""},
      {"lower-case name", Concat({good, Entry("Mixed.Txt", kText)}), "Mixed.Txt", "lower-case"},
      {"duplicate name", Concat({good, good}), "GOOD.TXT", "same name as the entry at offset 0"},
      {"expands beyond its header", Concat({wrong_size, good}), "SIZE.TXT",
       "expands beyond its header's"},
      {"expands to less than its header", Concat({larger_size, good}), "MORE.TXT",
       "its header says"},
      {"stream header", Concat({bad_header, good}), "HEAD.TXT", "stream header"},
      {"stream cut short", Concat({good, short_stream}), "CUT.TXT", "ends before its end item"},
      {"size past the end", Concat({good, RawEntry("PAST", 50, Bytes(10, 0))}), "PAST",
       "points past the end"},
      {"header cut short", Concat({good, Bytes(good.begin(), good.begin() + 20)}), "GOOD.TXT",
       "header cut short"},
      {"size that stops the walk", Concat({good, RawEntry("STOP", -100), good}), "STOP",
       "does not move the walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problems = CheckBank(c.bank);
    if (c.text.empty()) {
      // The message is evaluated only when the expectation fails, so `front()` is not called on an
      // empty list.
      EXPECT_TRUE(problems.empty()) << problems.front().text;
      continue;
    }
    ASSERT_GE(problems.size(), 1u);
    // The first report is the one compared, so the order in which `CheckBank` reports matters
    // here.
    EXPECT_EQ(problems.front().member, c.member);
    EXPECT_NE(problems.front().text.find(c.text), std::string::npos) << problems.front().text;
  }
}

// Packs the same members under nine settings, three modes by three dictionaries, then checks,
// walks and expands each bank. The empty member goes through all of them as well.
TEST(BankPack, MembersRoundTripWithTheModeAndDictionaryAsked) {
  const std::vector<PackMember> members = {{"TEXT.DLG", test::SampleText(20000)},
                                           {"PIC.PCX", test::SamplePicture(20000)},
                                           {"EMPTY", {}}};
  using implode::Dictionary;
  using implode::LiteralMode;
  // The empty optional asks the packer to choose the mode; the trace below shows it as -1.
  for (const auto mode : {std::optional<LiteralMode>(), std::optional(LiteralMode::kPlain),
                          std::optional(LiteralMode::kCoded)}) {
    for (const Dictionary dictionary : {Dictionary::k1K, Dictionary::k2K, Dictionary::k4K}) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << (mode ? int(*mode) : -1) << " dictionary " << int(dictionary));
      const Bytes bank = BuildBank(members, {mode, dictionary});
      EXPECT_TRUE(CheckBank(bank).empty());
      const auto entries = WalkBank(bank);
      ASSERT_EQ(entries.size(), members.size());
      for (size_t i = 0; i < members.size(); ++i) {
        const BankEntry& entry = entries[i];
        EXPECT_EQ(entry.Name(), members[i].name);
        // The header's first five bytes come before the name's length byte, and the packer leaves
        // them zero.
        EXPECT_EQ(Bytes(entry.header.bytes.begin(), entry.header.bytes.begin() + 5), Bytes(5, 0));
        EXPECT_EQ(entry.header.ExpandedSize(), static_cast<int32_t>(members[i].data.size()));
        EXPECT_EQ(ExpandMember(entry).bytes, members[i].data);
        // Guards the reads of `stream[0]` (literal mode) and `stream[1]` (dictionary). It holds
        // for "EMPTY" too: a member without data still has a stream header.
        ASSERT_GE(entry.stream.size(), 2u);
        EXPECT_EQ(entry.stream[1], static_cast<uint8_t>(dictionary));
        if (mode) {
          EXPECT_EQ(entry.stream[0], static_cast<uint8_t>(*mode));
        } else {
          // Auto keeps the smaller of the two streams.
          const size_t plain =
              implode::Implode(members[i].data, {LiteralMode::kPlain, dictionary}).size();
          const size_t coded =
              implode::Implode(members[i].data, {LiteralMode::kCoded, dictionary}).size();
          EXPECT_EQ(entry.stream.size(), std::min(plain, coded));
        }
      }
    }
  }
}

// A name may have at most 12 characters: "ABCDEFGH.XYZ" just fits and "ABCDEFGHI.XYZ" is one too
// long. Lower case is refused because lookups upper-case the request and would miss it. Path
// separators, ".", "..", control characters and bytes above 0x7E are refused; space and
// punctuation such as "~" pass.
TEST(BankPack, AcceptsOnlyNamesThePlayerCanFindAndExtractCanWrite) {
  const std::vector<std::pair<std::string, bool>> names = {
      {"A", true},
      {"ABCDEFGH.XYZ", true},
      {"ABCDEFGHI.XYZ", false},
      {"", false},
      {".", false},
      {"..", false},
      {"A/B", false},
      {"A\\B", false},
      {"lower", false},
      {"A\tB", false},
      {"A\x1F", false},
      {"A\x7F", false},
      {"\xC3\x84.PCX", false},
      {"A B~", true},
      {"!#$%&'()", true},
  };
  for (const auto& [name, ok] : names) {
    // `MemberNameProblem` returns a value only when there is something wrong, so no value means
    // the name is accepted.
    EXPECT_EQ(!MemberNameProblem(name).has_value(), ok) << name;
  }
  EXPECT_TRUE(IsSafeFileName("...")) << "three dots are an ordinary name";
}

}  // namespace
}  // namespace introkit
