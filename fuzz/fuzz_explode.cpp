// Fuzzes the implode codec: the decoder on arbitrary bytes, fed in
// 2048-byte requests as the bank reader does and checked against a plain
// bit-at-a-time decoder, and a round trip of the input through the encoder
// and back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../tests/implode/reference_explode.h"
#include "bank/implode/implode.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void ExplodeArbitraryBytes(const uint8_t* data, std::size_t size) {
  // Sized exactly, so the sanitizers catch any access past the work area.
  std::vector<uint8_t> work(implode::kExplodeWorkSize);
  std::size_t offset = 0;
  std::vector<uint8_t> output;
  const implode::ExplodeResult result = implode::Explode(
      [&](uint8_t* buffer, unsigned request) {
        Check(request == implode::kExplodeReadSize);
        const std::size_t count = std::min<std::size_t>(request, size - offset);
        if (count > 0) std::memcpy(buffer, data + offset, count);
        offset += count;
        return static_cast<unsigned>(count);
      },
      [&](const uint8_t* buffer, unsigned count) {
        output.insert(output.end(), buffer, buffer + count);
      },
      work);
  const implode::reference::Expansion expected =
      implode::reference::Explode(std::span<const uint8_t>(data, size));
  Check(result == expected.result);
  Check(output == expected.output);
}

void RoundTrip(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  // The first byte picks the literal mode and dictionary.
  const uint8_t choice = size > 0 ? data[0] : 0;
  const implode::ImplodeOptions options{
      (choice & 1) != 0 ? implode::LiteralMode::kCoded : implode::LiteralMode::kPlain,
      static_cast<implode::Dictionary>(4 + (choice >> 1) % 3)};
  const std::vector<uint8_t> stream = implode::Implode(input, options);
  implode::ExplodeResult result{};
  const std::vector<uint8_t> output = implode::ExplodeBuffer(stream, &result);
  Check(result == implode::ExplodeResult::kEnd);
  Check(output.size() == size && (size == 0 || std::memcmp(output.data(), data, size) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ExplodeArbitraryBytes(data, size);
  RoundTrip(data, size);
  return 0;
}
