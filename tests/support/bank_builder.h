// Banks made in memory for the tests: each member compressed with our
// encoder behind a 26-byte entry header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/implode/implode.h"

namespace test_support {

// For members made anew for every input (the fuzzers): every byte a
// literal, made at once, where the search for matches would take most of
// the time of a run.
inline constexpr implode::ImplodeOptions kLiteralsOnly{.search_matches = false};

struct TestMember {
  std::string name;  // stored as given (the player expects upper case)
  std::vector<uint8_t> data;
  implode::ImplodeOptions options{};
};

inline void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// One entry: the header (five zero bytes, the name, the two sizes), then the stream.
inline std::vector<uint8_t> BankEntry(const std::string& name, const std::vector<uint8_t>& stream,
                                      int32_t expanded_size) {
  std::vector<uint8_t> out(5, 0);
  out.push_back(static_cast<uint8_t>(name.size()));
  for (size_t i = 0; i < 12; ++i)
    out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
  AppendInt32(out, static_cast<int32_t>(stream.size()));
  AppendInt32(out, expanded_size);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

inline std::vector<uint8_t> BuildBank(const std::vector<TestMember>& members) {
  std::vector<uint8_t> bank;
  for (const TestMember& m : members) {
    const auto stream = implode::Implode(m.data, m.options);
    const auto entry = BankEntry(m.name, stream, static_cast<int32_t>(m.data.size()));
    bank.insert(bank.end(), entry.begin(), entry.end());
  }
  return bank;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace test_support
