// Banks whose members another tool compressed: an independent encoder of
// the implode format (libstorm), in both literal modes and all three
// dictionary sizes.
#include <gtest/gtest.h>

#include "e2e/intro_folder.h"
#include "support/bank_builder.h"

#ifdef INTRO_HAVE_LIBSTORM
// Builds banks from members that libstorm compressed and checks that the kit extracts them and the
// player runs from them. ForeignImplode hands a byte vector to the library, which pulls input and
// pushes output through two callbacks sharing one Streams object. The first test extracts
// generated data and compares the bytes; the second compares a whole run, frame by frame, with one
// from the standard bank. The asm label ties the local name StormImplode to the library's symbol
// "implode". Without the library, a stub keeps both tests compiling and they skip themselves.
extern "C" unsigned int StormImplode(unsigned int (*read_buf)(char* buf, unsigned int* size,
                                                              void* param),
                                     void (*write_buf)(char* buf, unsigned int* size, void* param),
                                     char* work_buf, void* param, unsigned int* type,
                                     unsigned int* dsize) __asm__("implode");
#endif

namespace e2e {
namespace {

#ifdef INTRO_HAVE_LIBSTORM
constexpr bool kHaveLibstorm = true;

struct Streams {
  std::vector<uint8_t> input;
  size_t read = 0;
  std::vector<uint8_t> output;
};

// Hands out at most *size bytes from where the last call stopped. Once the input is used up n is
// 0, which tells the encoder that the data has ended.
unsigned int ReadInput(char* buffer, unsigned int* size, void* param) {
  auto* s = static_cast<Streams*>(param);
  const size_t n = std::min<size_t>(*size, s->input.size() - s->read);
  std::copy_n(s->input.begin() + s->read, n, buffer);
  s->read += n;
  return static_cast<unsigned int>(n);
}

// Appends each block, since the compressed stream may arrive over several calls.
void WriteOutput(char* buffer, unsigned int* size, void* param) {
  auto* s = static_cast<Streams*>(param);
  s->output.insert(s->output.end(), buffer, buffer + *size);
}

// literal mode 0 or 1, dictionary 1024, 2048 or 4096 bytes.
std::vector<uint8_t> ForeignImplode(const std::vector<uint8_t>& data, unsigned int mode,
                                    unsigned int dictionary) {
  // Must outlive the call below: both callbacks reach it through the param pointer.
  Streams s{data, 0, {}};
  std::vector<char> work(65536);
  StormImplode(ReadInput, WriteOutput, work.data(), &s, &mode, &dictionary);
  return s.output;
}
#else
constexpr bool kHaveLibstorm = false;
// Never reached at run time, because both tests skip first when kHaveLibstorm is false.
std::vector<uint8_t> ForeignImplode(const std::vector<uint8_t>&, unsigned int, unsigned int) {
  return {};
}
#endif
constexpr char kWithoutLibstorm[] = "libstorm (Debian: libstorm-dev) is not installed";

// Returns the same 20000 bytes on each call for a given kind, as the seed is fixed and its
// unsigned arithmetic wraps. Kind 0 draws single characters from a 42-character text, kind 1 holds
// a slowly rising value with its two low bits varied, and kind 2 is noise that hardly compresses.
std::vector<uint8_t> Sample(int kind) {
  std::vector<uint8_t> data;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    if (kind == 0)
      data.push_back(
          static_cast<uint8_t>("the quick brown fox jumps over a lazy dog\n"[(seed >> 16) % 42]));
    // The value steps every 37 bytes: i = 74 gives 2, which the random bits turn into 0 to 3.
    if (kind == 1) data.push_back(static_cast<uint8_t>((i / 37) ^ ((seed >> 20) & 3)));
    if (kind == 2) data.push_back(static_cast<uint8_t>(seed >> 24));
  }
  return data;
}

TEST(ForeignBank, EveryModeAndDictionaryExtractsByteExact) {
  if (!kHaveLibstorm) GTEST_SKIP() << kWithoutLibstorm;
  IntroFolder folder;
  std::vector<uint8_t> bank;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
  for (unsigned int mode : {0u, 1u}) {
    for (unsigned int dictionary : {1024u, 2048u, 4096u}) {
      for (int kind = 0; kind < 3; ++kind) {
        // Mode 1, dictionary 4096 and kind 2 give M1D4K2.BIN, so none of the 18 names repeats.
        const std::string name = "M" + std::to_string(mode) + "D" +
                                 std::to_string(dictionary / 1024) + "K" + std::to_string(kind) +
                                 ".BIN";
        const auto data = Sample(kind);
        const auto entry = test_support::BankEntry(name, ForeignImplode(data, mode, dictionary),
                                                   static_cast<int32_t>(data.size()));
        // A bank here is simply its entries back to back.
        bank.insert(bank.end(), entry.begin(), entry.end());
        members.push_back({name, data});
      }
    }
  }
  folder.folder().Write("foreign.-0", bank);
  folder.Kit({"bank", "check", "foreign.-0"});
  folder.Kit({"bank", "extract", "foreign.-0", "-C", "out"});
  for (const auto& [name, data] : members)
    EXPECT_EQ(folder.folder().Read("out/" + name), data) << name;
}

TEST(ForeignBank, ThePlayerRunsFromAForeignBankAsFromOurs) {
  if (!kHaveLibstorm) GTEST_SKIP() << kWithoutLibstorm;
  IntroFolder ours;
  ours.AddStandardBank("-Hello\nP1\n-EOT-\n");
  const RunResult expected = ours.Run();
  ASSERT_EQ(expected.process.exit_code, 0);

  // The same members, compressed by the other encoder, alternating the modes.
  IntroFolder foreign;
  std::vector<uint8_t> bank;
  unsigned int n = 0;
  for (const char* name : {"STARBASE.PCX", "FACES.ICO", "TOVAK1.JFT", "INTRO.DLG"}) {
    const auto data = ours.folder().Read(name);
    // The four members get modes 0, 1, 0, 1 and dictionaries 1024, 2048, 4096, 1024.
    const unsigned int mode = n % 2, dictionary = 1024u << (n % 3);
    const auto entry = test_support::BankEntry(name, ForeignImplode(data, mode, dictionary),
                                               static_cast<int32_t>(data.size()));
    bank.insert(bank.end(), entry.begin(), entry.end());
    ++n;
  }
  foreign.folder().Write("intro.-0", bank);
  const RunResult run = foreign.Run();
  ASSERT_EQ(run.process.exit_code, 0);
  ASSERT_EQ(run.capture.frames.size(), expected.capture.frames.size());
  for (size_t i = 0; i < run.capture.frames.size(); ++i) {
    // Retraces must agree as well as pixels, so a different encoding may not shift when a frame
    // appears.
    EXPECT_EQ(run.capture.frames[i].retrace, expected.capture.frames[i].retrace);
    EXPECT_EQ(run.capture.Image(run.capture.frames[i].file).pixels,
              expected.capture.Image(expected.capture.frames[i].file).pixels);
  }
}

}  // namespace
}  // namespace e2e
