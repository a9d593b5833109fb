// The implode stream format of bank members: our own decoder (explode) and
// encoder (implode). Pure code with no dependency on the rest of the system,
// shared by the player's bank reader and by the toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace implode {

// Byte 0 of a stream: how literals are sent.
enum class LiteralMode : uint8_t {
  kPlain = 0,  // eight raw bits per literal
  kCoded = 1,  // the fixed literal prefix code
};

// Byte 1 of a stream: the dictionary size code d (window of 64 << d bytes).
enum class Dictionary : uint8_t {
  k1K = 4,
  k2K = 5,
  k4K = 6,
};

enum class ExplodeResult {
  kEnd,          // the end item was read
  kInputEnded,   // the input ran out before the end item
  kBadHeader,    // byte 0 or byte 1 is not a legal value
  kBadDistance,  // a match reached before the start of the output
};

// Pulls up to `size` bytes of compressed input into `buffer`; returns the
// count delivered, 0 when there is no more.
using ReadCallback = std::function<unsigned(uint8_t* buffer, unsigned size)>;
// Takes `size` bytes of expanded output.
using WriteCallback = std::function<void(const uint8_t* buffer, unsigned size)>;

// Bytes of work area that Explode needs (its input buffer and its window).
// The player hands it a 35256-byte block, so this stays at or below that.
inline constexpr std::size_t kExplodeWorkSize = 2048 + 8192 + 4096;
// The size of each input request that Explode makes.
inline constexpr unsigned kExplodeReadSize = 2048;

// Expands one stream. Input is pulled through `read` in requests of
// kExplodeReadSize bytes; output is pushed through `write` in pieces. Stops at
// the end item and leaves whatever follows it unread (the last request may
// have delivered more than the stream). A format error ends the expansion:
// what was written so far stays written. Never reads or writes outside its
// buffers, whatever the input. `work` must hold at least kExplodeWorkSize
// bytes; a smaller area gives kBadHeader without any output.
ExplodeResult Explode(const ReadCallback& read, const WriteCallback& write,
                      std::span<uint8_t> work);

// Convenience: expands a whole stream held in memory. At most `max_output`
// bytes are kept: once more arrive, `*cut` is set and no more input is
// handed over, so that the expansion ends soon after.
std::vector<uint8_t> ExplodeBuffer(std::span<const uint8_t> stream, ExplodeResult* result = nullptr,
                                   std::size_t max_output = SIZE_MAX, bool* cut = nullptr);

struct ImplodeOptions {
  LiteralMode mode = LiteralMode::kPlain;
  Dictionary dictionary = Dictionary::k4K;
  // false: every byte goes out as a literal, with no search for matches. A
  // valid stream made at once, for streams that are expanded and thrown
  // away (the fuzzers wrap every input in a bank this way).
  bool search_matches = true;
};

// Compresses `data` into one complete stream (header, items, end item).
std::vector<uint8_t> Implode(std::span<const uint8_t> data, const ImplodeOptions& options);

}  // namespace implode
