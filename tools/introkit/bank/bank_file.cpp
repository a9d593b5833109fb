/*
 * Reads, checks and builds banks, in which each member is a 26-byte header followed directly by
 * its compressed stream. There is no directory: WalkBank finds the next header by adding the
 * compressed size to the current position, and lookup and checking work on the entries it
 * collects. ExpandMember decodes one entry within a size limit, and CutProblem and ExplodeProblem
 * put its outcome into words. BuildBank writes the same layout with MakeEntryHeader but does not
 * vet names, which callers do beforehand with MemberNameProblem.
 */
#include "bank/bank_file.h"

#include <algorithm>
#include <limits>
#include <map>

#include "console.h"
#include "runtime/runtime.h"

namespace introkit {

using bank::BankEntryHeader;

// Follows the chain of sizes until it reaches the end or can go no further. The entry that breaks
// the chain is still returned, with flags saying why. Streams are views into `bank`, so the caller
// must keep those bytes alive.
std::vector<BankEntry> WalkBank(std::span<const uint8_t> bank) {
  std::vector<BankEntry> entries;
  const uint64_t size = bank.size();
  uint64_t position = 0;
  while (position < size) {
    BankEntry entry;
    entry.offset = position;
    entry.header_bytes = std::min<uint64_t>(BankEntryHeader::kSize, size - position);
    std::copy_n(bank.begin() + position, entry.header_bytes, entry.header.bytes.begin());
    const int64_t compressed = entry.header.CompressedSize();
    const uint64_t data = position + BankEntryHeader::kSize;
    // Without a positive size or any data behind the header, the stream stays empty. One that
    // claims too much is clipped to the bytes the bank still has.
    if (compressed > 0 && data < size) {
      entry.stream = bank.subspan(data, std::min<uint64_t>(compressed, size - data));
    }
    // Signed, because a stored size may be negative. For an entry at 100, a size of 50 leads to
    // 176, -10 leads to 116 and the walk continues, and -26 leads back to 100 and ends it. Since
    // the position must grow each round, the loop cannot run forever.
    const int64_t next = static_cast<int64_t>(data) + compressed;
    entry.stops_walk = next <= static_cast<int64_t>(position);
    entry.size_past_end = next > static_cast<int64_t>(size);
    entries.push_back(entry);
    if (entry.stops_walk || next >= static_cast<int64_t>(size)) break;
    position = static_cast<uint64_t>(next);
  }
  return entries;
}

const BankEntry* FindMember(const std::vector<BankEntry>& entries, std::string_view request) {
  const std::string upper = runtime::UpperCase(request);
  for (const BankEntry& entry : entries) {
    // Only the request is upper-cased, so a stored name with lower-case letters is not found. The
    // first match wins, and the pointer stays valid only as long as the vector is unchanged.
    if (entry.Name() == upper) return &entry;
  }
  return nullptr;
}

Expansion ExpandMember(const BankEntry& entry) {
  Expansion expansion;
  // The header's size is the output limit: a negative one becomes 0, and a huge one is held to
  // kMaxExpandedBytes so that a damaged header cannot demand unlimited memory.
  const auto limit = static_cast<size_t>(
      std::clamp<int64_t>(entry.header.ExpandedSize(), 0, int64_t{bank::kMaxExpandedBytes}));
  expansion.bytes = implode::ExplodeBuffer(entry.stream, &expansion.result, limit, &expansion.cut);
  return expansion;
}

std::string CutProblem(const BankEntry& entry) {
  // Mirrors the clamp in ExpandMember to name the limit that applied, so the two must change
  // together. The answer makes sense only for an entry whose expansion was cut.
  if (entry.header.ExpandedSize() > static_cast<int32_t>(bank::kMaxExpandedBytes)) {
    return "expands beyond " + std::to_string(bank::kMaxExpandedBytes >> 20) +
           " MiB; the player keeps only that much";
  }
  return "expands beyond its header's " + std::to_string(std::max(entry.header.ExpandedSize(), 0)) +
         " bytes; the player keeps only those";
}

std::string ExplodeProblem(implode::ExplodeResult result) {
  switch (result) {
    case implode::ExplodeResult::kEnd:
      // Success has no text, so callers compare with kEnd before they print anything.
      return "";
    case implode::ExplodeResult::kInputEnded:
      return "stream ends before its end item";
    case implode::ExplodeResult::kBadHeader:
      return "stream header is not valid (literal mode must be 0 or 1, dictionary 4, 5 or 6)";
    case implode::ExplodeResult::kBadDistance:
      return "stream has a match reaching back before the start of the member (bad distance)";
  }
  return "stream does not decode";
}

bool IsSafeFileName(std::string_view name) {
  // Accepts a single path component. `A/B` and `..` are refused while `..A` passes; an embedded
  // zero byte is refused because it would end the name early in a C string.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Lists findings in walk order, and one entry may add several, since its size, name and stream are
// judged independently.
std::vector<BankProblem> CheckBank(std::span<const uint8_t> bank) {
  std::vector<BankProblem> problems;
  std::map<std::string, uint64_t> first_with_name;
  for (const BankEntry& entry : WalkBank(bank)) {
    const std::string name = entry.Name();
    auto report = [&](const std::string& text) { problems.push_back({entry.offset, name, text}); };
    const int64_t compressed = entry.header.CompressedSize();
    if (entry.HeaderCutShort()) {
      report("header cut short: the bank ends after " + std::to_string(entry.header_bytes) +
             " of its 26 bytes");
      continue;  // its sizes are partly made up of missing bytes
    }
    if (entry.size_past_end) {
      report("compressed size " + std::to_string(compressed) +
             " points past the end of the bank (the member would end at byte " +
             std::to_string(entry.offset + BankEntryHeader::kSize + compressed) +
             ", the bank has " + std::to_string(bank.size()) + ")");
    } else if (entry.stops_walk) {
      report("compressed size " + std::to_string(compressed) +
             " does not move the walk forward: the player's lookup stops here");
    } else if (compressed < 0) {
      // Reached for sizes from -25 to -1: too small to cancel the 26-byte header, so the walk
      // still moves forward, though into bytes it has already passed.
      report("compressed size " + std::to_string(compressed) + " is negative");
    }
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      report(
          "stored name has lower-case letters: the player upper-cases every request, so it "
          "never finds this member");
    }
    // Does not replace an existing value, so third and later duplicates also point to the first
    // entry, the one a lookup returns.
    const auto [earlier, inserted] = first_with_name.emplace(name, entry.offset);
    if (!inserted) {
      report("same name as the entry at offset " + std::to_string(earlier->second) +
             ": the player always finds that one, never this one");
    }
    // Tried even after a size problem. A stream clipped at the bank's end can therefore give a
    // second message, that it stops before its end item.
    const Expansion expansion = ExpandMember(entry);
    if (expansion.cut) {
      report(CutProblem(entry));
    } else if (expansion.result != implode::ExplodeResult::kEnd) {
      report(ExplodeProblem(expansion.result));
    } else if (static_cast<int64_t>(expansion.bytes.size()) != entry.header.ExpandedSize()) {
      report("expands to " + std::to_string(expansion.bytes.size()) + " bytes, its header says " +
             std::to_string(entry.header.ExpandedSize()));
    }
  }
  return problems;
}

// Returns the first objection only. The last test covers bytes from 0x80 up whether `char` is
// signed or not: as negative values they are below 0x20, otherwise they are above 0x7F.
std::optional<std::string> MemberNameProblem(std::string_view name) {
  if (!IsSafeFileName(name)) return "\"" + Printable(name) + "\" cannot be a member name";
  if (name.size() > BankEntryHeader::kMaxName) {
    return "member name " + Printable(name) + " is longer than 12 characters";
  }
  if (runtime::UpperCase(name) != name) {
    return "member name " + Printable(name) + " is not upper case";
  }
  // Stored as it is written: a tab would break the lines that list members,
  // a control byte would cut the file name it is extracted as, and a byte of
  // UTF-8 is no letter that the player's upper-casing knows.
  if (std::any_of(name.begin(), name.end(), [](char c) { return c < 0x20 || c >= 0x7F; })) {
    return "member name " + Printable(name) + " holds a byte that is no printable ASCII character";
  }
  return std::nullopt;
}

BankEntryHeader MakeEntryHeader(std::string_view name, int32_t compressed_size,
                                int32_t expanded_size) {
  BankEntryHeader header;
  // Longer names are silently shortened to fit the field, so the length has to be checked before
  // this call.
  const size_t length = std::min(name.size(), BankEntryHeader::kMaxName);
  header.bytes[BankEntryHeader::kNameOffset] = static_cast<uint8_t>(length);
  std::copy_n(name.begin(), length, header.bytes.begin() + BankEntryHeader::kNameOffset + 1);
  auto put32 = [&header](size_t offset, int32_t value) {
    for (size_t i = 0; i < 4; ++i) {
      // Low byte first. The conversion to unsigned makes the shift of a negative value well
      // defined.
      header.bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
  };
  put32(BankEntryHeader::kCompressedSizeOffset, compressed_size);
  put32(BankEntryHeader::kExpandedSizeOffset, expanded_size);
  return header;
}

std::vector<uint8_t> BuildBank(std::span<const PackMember> members, const PackOptions& options) {
  std::vector<uint8_t> bank;
  for (const PackMember& member : members) {
    std::vector<uint8_t> stream;
    if (options.mode) {
      stream = implode::Implode(member.data, {*options.mode, options.dictionary});
    } else {
      // Plain literals win a tie: every decoder handles them.
      stream = implode::Implode(member.data, {implode::LiteralMode::kPlain, options.dictionary});
      std::vector<uint8_t> coded =
          implode::Implode(member.data, {implode::LiteralMode::kCoded, options.dictionary});
      // Strictly smaller, so equal sizes keep the plain stream. Finding out costs compressing
      // every member twice when no mode is set.
      if (coded.size() < stream.size()) stream = std::move(coded);
    }
    // Both sizes go into signed 32-bit fields, so member data and stream must stay below 2^31
    // bytes.
    const BankEntryHeader header = MakeEntryHeader(member.name, static_cast<int32_t>(stream.size()),
                                                   static_cast<int32_t>(member.data.size()));
    bank.insert(bank.end(), header.bytes.begin(), header.bytes.end());
    bank.insert(bank.end(), stream.begin(), stream.end());
  }
  return bank;
}

std::string DictionaryName(uint8_t code) {
  switch (code) {
    case static_cast<uint8_t>(implode::Dictionary::k1K):
      return "1K";
    case static_cast<uint8_t>(implode::Dictionary::k2K):
      return "2K";
    case static_cast<uint8_t>(implode::Dictionary::k4K):
      return "4K";
  }
  // BankList passes whatever byte the stream holds, so an unknown code such as 9 appears as `9?`
  // instead of failing.
  return std::to_string(code) + "?";
}

}  // namespace introkit
