// Banks as files: the walk over the entries that the player's lookup makes,
// the expansion of a member, the problems a bank can have, and the writing of
// a new bank.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.h"
#include "bank/implode/implode.h"

namespace introkit {

struct BankEntry {
  uint64_t offset = 0;              // of the header in the bank
  bank::BankEntryHeader header;     // missing bytes of a cut-short header read as zero
  uint64_t header_bytes = 0;        // of the 26 that the bank holds
  std::span<const uint8_t> stream;  // the compressed bytes present, at most the compressed size
  bool size_past_end = false;       // the compressed size points past the bank's end
  bool stops_walk = false;          // the compressed size does not move the walk forward

  std::string Name() const { return header.Name(); }
  bool HeaderCutShort() const { return header_bytes < bank::BankEntryHeader::kSize; }
};

// The entries the player's lookup visits, in order. The walk starts at 0,
// reads a header, and goes on 26 + compressed size bytes later; it ends at
// the bank's end, at a size that points past the end, or at a size that does
// not move it forward.
std::vector<BankEntry> WalkBank(std::span<const uint8_t> bank);

// The entry the player opens for `request`: the first one whose stored name
// equals the request upper-cased. Null when there is none.
const BankEntry* FindMember(const std::vector<BankEntry>& entries, std::string_view request);

// As the player expands: at most the header's expanded size, and never more
// than bank::kMaxExpandedBytes; `cut` when the stream held more.
struct Expansion {
  std::vector<uint8_t> bytes;
  implode::ExplodeResult result = implode::ExplodeResult::kEnd;
  bool cut = false;
};
Expansion ExpandMember(const BankEntry& entry);
// What the expansion's cut means, for messages.
std::string CutProblem(const BankEntry& entry);

// What went wrong in a stream's expansion, for messages ("" for kEnd).
std::string ExplodeProblem(implode::ExplodeResult result);

// A member name that is safe as a file name inside a folder: not empty, not
// "." or "..", and without '/' or '\\'.
bool IsSafeFileName(std::string_view name);

struct BankProblem {
  uint64_t offset = 0;  // of the entry's header
  std::string member;   // the stored name
  std::string text;
};

// Every problem of the bank that makes the player's lookup or expansion go
// wrong. Expands every member the walk visits.
std::vector<BankProblem> CheckBank(std::span<const uint8_t> bank);

struct PackMember {
  std::string name;  // as stored: upper case, at most 12 characters
  std::vector<uint8_t> data;
};

struct PackOptions {
  std::optional<implode::LiteralMode> mode;  // none: per member the smaller of the two
  implode::Dictionary dictionary = implode::Dictionary::k4K;
};

// Why `name` cannot be stored as a member name, or nullopt when it can: it
// must be a file name, at most 12 characters of printable ASCII, upper case.
// The one rule for `bank pack` and intro.toml.
std::optional<std::string> MemberNameProblem(std::string_view name);

// A header with zeros in bytes 0-4.
bank::BankEntryHeader MakeEntryHeader(std::string_view name, int32_t compressed_size,
                                      int32_t expanded_size);

// The members compressed one after another behind their headers. The names
// must have passed MemberNameProblem and the data must be below 2 GiB.
std::vector<uint8_t> BuildBank(std::span<const PackMember> members, const PackOptions& options);

// "1K", "2K", "4K", or the code itself when it is not a legal one.
std::string DictionaryName(uint8_t code);

}  // namespace introkit
