// Cross-checks against independent implementations of the format: the
// libdynamite decoder and its command-line tool (literal mode 0 only), and
// libstorm's encoder and decoder (both literal modes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bank/implode/implode.h"
#include "implode/test_data.h"

#ifdef INTRO_HAVE_LIBDYNAMITE
// The header has no C++ guard of its own.
extern "C" {
#include <libdynamite.h>
}
#endif

#ifdef INTRO_HAVE_LIBSTORM
// libstorm's C entry points, declared here rather than through its header.
// The asm labels give them other names in C++, where `implode` is our
// namespace.
extern "C" unsigned int StormImplode(unsigned int (*read_buf)(char* buf, unsigned int* size,
                                                              void* param),
                                     void (*write_buf)(char* buf, unsigned int* size, void* param),
                                     char* work_buf, void* param, unsigned int* type,
                                     unsigned int* dsize) __asm__("implode");
// The callbacks have the same form as for StormImplode. No mode or dictionary is passed, since the
// stream's own header carries both. With C linkage the linker compares names only, so these
// parameter lists must be kept in step with the library by hand.
extern "C" unsigned int StormExplode(unsigned int (*read_buf)(char* buf, unsigned int* size,
                                                              void* param),
                                     void (*write_buf)(char* buf, unsigned int* size, void* param),
                                     char* work_buf, void* param) __asm__("explode");
#endif

namespace implode {
namespace {

using test::Bytes;

struct Sample {
  const char* name;
  Bytes data;
};

// Builds the whole list anew on each call. The mixed sample must stay last, because the
// command-line tool test takes back().
std::vector<Sample> Samples() {
  return {
      {"one byte", {0x42}},
      {"run", Bytes(5000, 0x20)},
      {"text", test::Text(40000)},
      {"picture", test::Picture(40000)},
      {"samples", test::Samples(40000)},
      {"random", test::RandomBytes(20000, 41)},
      {"mixed", test::Concat({test::Text(30000), test::Picture(30000), test::Samples(30000),
                              test::RandomBytes(3000, 42), Bytes(3000, 0)})},
  };
}

constexpr Dictionary kDictionaries[] = {Dictionary::k1K, Dictionary::k2K, Dictionary::k4K};

// Prints the enumerators as numbers, the same values that stand in the first two bytes of a
// stream.
std::string Describe(const char* name, LiteralMode mode, Dictionary dictionary) {
  return std::string(name) + " mode " + std::to_string(static_cast<int>(mode)) + " dictionary " +
         std::to_string(static_cast<int>(dictionary));
}

// Reads from a byte span and appends to a vector, for C callbacks.
struct Pipe {
  // Keeps a pointer, not a copy, so the input must outlive the Pipe.
  explicit Pipe(const Bytes& input) : in(&input) {}

  const Bytes* in;
  std::size_t offset = 0;
  Bytes out;

  std::size_t Read(void* buffer, std::size_t size) {
    // `offset` never passes the end, so the subtraction cannot wrap. At the end of the input the
    // count is 0, which the libraries take as the end.
    const std::size_t count = std::min(size, in->size() - offset);
    // An empty vector may have a null data(), which memcpy must not be given even for 0 bytes.
    if (count > 0) std::memcpy(buffer, in->data() + offset, count);
    offset += count;
    return count;
  }
  void Write(const void* buffer, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    out.insert(out.end(), bytes, bytes + size);
  }
};

#ifdef INTRO_HAVE_LIBDYNAMITE
Bytes DynamiteExplode(const Bytes& stream, DynamiteResult* result) {
  // The lambdas capture nothing, so they convert to plain C function pointers; the Pipe reaches
  // them through the cookie.
  Pipe pipe(stream);
  *result =
      dynamite_explode([](void* buffer, size_t size,
                          void* cookie) { return static_cast<Pipe*>(cookie)->Read(buffer, size); },
                       [](void* buffer, size_t size, void* cookie) {
                         static_cast<Pipe*>(cookie)->Write(buffer, size);
                         // Reports all bytes as taken; a smaller count would look like a failed
                         // write.
                         return size;
                       },
                       &pipe);
  return pipe.out;
}
#endif

TEST(Peers, LibdynamiteDecodesOurPlainStreams) {
#ifndef INTRO_HAVE_LIBDYNAMITE
  // Without the library the test still appears in the results, as skipped.
  GTEST_SKIP() << "libdynamite (Debian: libdynamite-dev) is not installed";
#else
  for (const Sample& sample : Samples()) {
    for (Dictionary dictionary : kDictionaries) {
      SCOPED_TRACE(Describe(sample.name, LiteralMode::kPlain, dictionary));
      DynamiteResult result{};
      EXPECT_EQ(DynamiteExplode(Implode(sample.data, {LiteralMode::kPlain, dictionary}), &result),
                sample.data);
      EXPECT_EQ(result, DYNAMITE_SUCCESS);
    }
  }
#endif
}

Bytes ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty, so the comparison in the tool test then fails
  // instead of throwing.
  std::ifstream file(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(Peers, DynamiteToolDecodesOurPlainStreamFromAFile) {
#ifndef DYNAMITE_PROGRAM
  GTEST_SKIP() << "the dynamite tool (Debian: dynamite) is not installed";
#else
  const std::filesystem::path folder = testing::TempDir();
  const std::filesystem::path packed = folder / "implode_peer.bin";
  const std::filesystem::path unpacked = folder / "implode_peer.out";
  // Must be a copy: the vector Samples() returns is gone at the end of this statement.
  const Bytes data = Samples().back().data;
  const Bytes stream = Implode(data, {LiteralMode::kPlain, Dictionary::k4K});
  {
    // The inner block closes the file and so flushes it before the tool opens it.
    std::ofstream file(packed, std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
  }
  // Output left by an earlier run could otherwise pass for this run's. Removing a file that does
  // not exist is no error.
  std::filesystem::remove(unpacked);
  // The quotes keep paths with spaces in one piece, and the tool's own messages are discarded.
  const std::string command = std::string("'") + DYNAMITE_PROGRAM + "' '" + packed.string() +
                              "' '" + unpacked.string() + "' > /dev/null 2>&1";
  // EXPECT rather than ASSERT here and below, so that the two files are removed even after a
  // failure.
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(unpacked), data);
  std::filesystem::remove(packed);
  std::filesystem::remove(unpacked);
#endif
}

#ifdef INTRO_HAVE_LIBSTORM
unsigned StormRead(char* buffer, unsigned* size, void* param) {
  // Returns the count and leaves *size as it was.
  return static_cast<unsigned>(static_cast<Pipe*>(param)->Read(buffer, *size));
}
void StormWrite(char* buffer, unsigned* size, void* param) {
  static_cast<Pipe*>(param)->Write(buffer, *size);
}

Bytes StormImplodeBytes(const Bytes& data, LiteralMode mode, Dictionary dictionary) {
  Pipe pipe(data);
  std::vector<char> work(64 * 1024);
  unsigned type = static_cast<unsigned>(mode);
  // The library wants the window in bytes, not the header code: codes 4, 5 and 6 become 1024, 2048
  // and 4096.
  unsigned dsize = 64u << static_cast<int>(dictionary);
  // Mode and window go in by pointer, hence the local variables. A failure is recorded but does
  // not stop the helper, which still returns what was written.
  EXPECT_EQ(StormImplode(StormRead, StormWrite, work.data(), &pipe, &type, &dsize), 0u);
  return pipe.out;
}

Bytes StormExplodeBytes(const Bytes& stream) {
  Pipe pipe(stream);
  std::vector<char> work(64 * 1024);
  EXPECT_EQ(StormExplode(StormRead, StormWrite, work.data(), &pipe), 0u);
  return pipe.out;
}
#endif

TEST(Peers, WeDecodeLibstormStreams) {
#ifndef INTRO_HAVE_LIBSTORM
  GTEST_SKIP() << "libstorm (Debian: libstorm-dev) is not installed";
#else
  for (const Sample& sample : Samples()) {
    for (LiteralMode mode : {LiteralMode::kPlain, LiteralMode::kCoded}) {
      for (Dictionary dictionary : kDictionaries) {
        SCOPED_TRACE(Describe(sample.name, mode, dictionary));
        const Bytes stream = StormImplodeBytes(sample.data, mode, dictionary);
        // ASSERT, because the next two lines index the header bytes.
        ASSERT_GE(stream.size(), 2u);
        EXPECT_EQ(stream[0], static_cast<uint8_t>(mode));
        EXPECT_EQ(stream[1], static_cast<uint8_t>(dictionary));
        ExplodeResult result{};
        // Decoding alone would not show that the library used the requested mode and window, which
        // is why the header is compared first.
        EXPECT_EQ(ExplodeBuffer(stream, &result), sample.data);
        EXPECT_EQ(result, ExplodeResult::kEnd);
      }
    }
  }
#endif
}

TEST(Peers, LibstormDecodesOurStreams) {
#ifndef INTRO_HAVE_LIBSTORM
  GTEST_SKIP() << "libstorm (Debian: libstorm-dev) is not installed";
#else
  for (const Sample& sample : Samples()) {
    for (LiteralMode mode : {LiteralMode::kPlain, LiteralMode::kCoded}) {
      for (Dictionary dictionary : kDictionaries) {
        SCOPED_TRACE(Describe(sample.name, mode, dictionary));
        // The library's status is checked inside StormExplodeBytes, so only the data is left to
        // compare.
        EXPECT_EQ(StormExplodeBytes(Implode(sample.data, {mode, dictionary})), sample.data);
      }
    }
  }
#endif
}

}  // namespace
}  // namespace implode
