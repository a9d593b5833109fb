// Fuzzes the resource bank: the input is the bank file "intro.-0" held in
// memory; one member is looked up, expanded and read back through
// every operation of the member reader. Simple models of the lookup walk,
// of the pieces handed to the decompressor and of the reader's position and
// end flag give the answers to expect. Nothing may crash or hang, and no
// temporary file may be left behind.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bank/bank.h"
#include "bank/implode/implode.h"
#include "intro/system.h"
#include "kept_blocks.h"
#include "platform/machine.h"
#include "platform/memory_file_system.h"
#include "runtime/runtime.h"

namespace {

#define CHECK(condition)                                                                     \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "fuzz_bank: check failed: %s (line %d)\n", #condition, __LINE__); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

constexpr char kTempName[] = "INTRO.$$$";

// The bytes that drive the reads, taken from the input's end backwards so
// that they differ from the bank's first bytes, which pick the name.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return size_ == 0 ? 0 : data_[size_ - 1 - (next_++ % size_)]; }
  uint16_t Next16() { return static_cast<uint16_t>(Next() | Next() << 8); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

// The names a request may take: some fixed ones and those of the entries
// that a walk over the input's headers meets.
std::vector<std::string> CandidateNames(const uint8_t* data, size_t size) {
  std::vector<std::string> names = {"intro.dlg", "faces.ico", "", "X"};
  size_t position = 0;
  for (int entry = 0; entry < 8 && position + 6 <= size; ++entry) {
    const size_t length = std::min<size_t>({data[position + 5], 12, size - position - 6});
    names.emplace_back(reinterpret_cast<const char*>(data) + position + 6, length);
    if (position + 22 > size) break;
    int32_t compressed = 0;
    for (int i = 0; i < 4; ++i) {
      compressed = static_cast<int32_t>(static_cast<uint32_t>(compressed) |
                                        uint32_t{data[position + 18 + i]} << (8 * i));
    }
    const int64_t next = static_cast<int64_t>(position) + 26 + compressed;
    if (next <= static_cast<int64_t>(position) || next >= static_cast<int64_t>(size)) break;
    position = static_cast<size_t>(next);
  }
  return names;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                              uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
}

// The lookup as its rules say: walk the headers (a cut one read as far as it
// goes, zero after) until one holds the upper-cased name with its length,
// or the walk leaves the bank or stops moving forward. On a match: the
// header's expanded size and the bytes handed to the decompressor, whole
// 2048-byte pieces from the member's data on until at least the compressed
// size has gone (fewer at the bank's end).
struct Lookup {
  bool found = false;
  int32_t expanded_size = 0;
  std::vector<uint8_t> input;
};

Lookup ModelLookup(const uint8_t* data, size_t size, const std::string& upper) {
  Lookup result;
  int64_t position = 0;
  while (position < static_cast<int64_t>(size)) {
    uint8_t header[26] = {};
    const size_t have = std::min<size_t>(26, size - static_cast<size_t>(position));
    std::copy_n(data + position, have, header);
    const size_t length = header[5];
    const bool same = length == upper.size() && length <= 12 &&
                      std::memcmp(upper.data(), header + 6, length) == 0;
    const int32_t compressed = Int32At(header + 18);
    if (same) {
      result.found = true;
      result.expanded_size = Int32At(header + 22);
      size_t at = std::min(size, static_cast<size_t>(position) + 26);
      int64_t delivered = 0;
      while (delivered < compressed && at < size) {
        const size_t piece = std::min<size_t>(2048, size - at);
        result.input.insert(result.input.end(), data + at, data + at + piece);
        delivered += static_cast<int64_t>(piece);
        at += piece;
      }
      return result;
    }
    const int64_t next = position + 26 + compressed;
    if (next <= position) break;
    position = next;
  }
  return result;
}

// The reader as its rules say: a position in the expanded bytes and the end flag.
struct Model {
  const std::vector<uint8_t>& bytes;
  int64_t position = 0;
  bool eof = false;

  size_t Read(size_t count) {
    count = std::min<size_t>(count, 0xFFFF);
    const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(bytes.size()) - position);
    const size_t got = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), left));
    position += static_cast<int64_t>(got);
    eof = position >= static_cast<int64_t>(bytes.size());
    return got;
  }
  void Seek(int64_t to) {
    if (to >= 0) position = to;
  }
  std::string Line() {
    std::string line;
    uint8_t current = 0;
    auto read_one = [&] {
      const int64_t at = position;
      if (Read(1) == 1) current = bytes[static_cast<size_t>(at)];
    };
    while (!eof && current != '\n') {
      read_one();
      if (current == '\r') {
        read_one();
      } else if (line.size() < 255) {
        line.push_back(static_cast<char>(current));
      }
    }
    return line;
  }
};

void ReadOut(bank::Bank& bank, const std::vector<uint8_t>& expanded, Script& script) {
  Model model{expanded};
  std::vector<uint8_t> buffer(70000);
  int lines_left = 20000;
  for (int op = 0; op < 48; ++op) {
    const uint8_t choice = script.Next();
    switch (choice % 6) {
      case 0:
      case 1: {
        static constexpr size_t kCounts[] = {0, 1, 2, 7, 26, 2048, 4096, 0xFFFF, 70000};
        const size_t count = kCounts[(choice / 6) % std::size(kCounts)];
        const int64_t at = model.position;
        const size_t want = model.Read(count);
        const uint16_t got = bank.ReadMember(std::span<uint8_t>(buffer.data(), count));
        CHECK(got == want);
        CHECK(bank.MemberEof() == model.eof);
        if (got > 0) {
          CHECK(std::equal(buffer.begin(), buffer.begin() + got, expanded.begin() + at));
        }
        break;
      }
      case 2: {
        // Lines until the end, within a bound.
        const int count = 1 + choice / 6 % 8;
        for (int i = 0; i < count && lines_left > 0; ++i, --lines_left) {
          std::string line;
          bank.ReadMemberLine(line);
          CHECK(line.size() <= 255);
          CHECK(line == model.Line());
          CHECK(bank.MemberEof() == model.eof);
          if (model.eof) break;
        }
        break;
      }
      case 3: {
        const int32_t to = static_cast<int32_t>(script.Next16()) - 0x100;
        bank.SeekMember(to);
        model.Seek(to);
        break;
      }
      case 4: {
        const auto delta = static_cast<int16_t>(script.Next16());
        bank.SkipMember(delta);
        model.Seek(model.position + delta);
        break;
      }
      default:
        // Back to the start and read everything in one go of lines.
        bank.SeekMember(0);
        model.Seek(0);
        for (int i = 0; i < 300 && lines_left > 0 && !model.eof; ++i, --lines_left) {
          std::string line;
          bank.ReadMemberLine(line);
          CHECK(line == model.Line());
        }
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto files = std::make_shared<platform::MemoryFileSystem>();
  files->Put("intro.-0", std::vector<uint8_t>(data, data + size));
  auto temp_exists = [&files] { return files->Exists(kTempName); };
  const uint8_t first = size > 0 ? data[0] : 0;
  Script script(data, size);

  platform::MachineSettings settings;
  settings.blocks = fuzz_support::KeptBlocks();
  settings.files = files;
  settings.program_path = "C:\\GAME\\INTRO.EXE";
  settings.parameters = {"-RUN"};
  platform::Machine machine(settings);
  machine.dos().SetConsoleSink([](std::string_view) {});
  machine.dos().SetHostReportSink([](std::string_view) {});
  intro::System system(machine);
  bank::Bank& bank = system.bank;
  bank.InitBank();
  bank.BankName = "intro.-0";

  const std::vector<std::string> names = CandidateNames(data, size);
  std::string name = names[first % names.size()];
  if (first & 0x80) name = LowerCase(name);
  const uint32_t free_before = system.runtime.heap.MemAvail();

  const Lookup lookup = ModelLookup(data, size, runtime::UpperCase(name));
  try {
    bank.OpenMember(name);
  } catch (const platform::ProcessExit& exit) {
    // Not found: the fatal line, and no temporary file.
    CHECK(!lookup.found);
    CHECK(exit.code == 255);
    CHECK(!temp_exists());
    CHECK(machine.dos().OpenFileCount() == 0);
    return 0;
  }
  CHECK(system.runtime.heap.MemAvail() == free_before);  // the work area was given back
  CHECK(!bank.MemberEof());
  CHECK(temp_exists());
  const std::vector<uint8_t> expanded = files->Get(kTempName).value();
  CHECK(lookup.found);
  CHECK(bank.MemberSize() == lookup.expanded_size);
  // The expansion keeps at most the header's expanded size.
  std::vector<uint8_t> whole = implode::ExplodeBuffer(lookup.input);
  whole.resize(std::min<size_t>(
      whole.size(),
      static_cast<size_t>(std::clamp<int64_t>(lookup.expanded_size, 0, bank::kMaxExpandedBytes))));
  CHECK(expanded == whole);

  if (first & 0x40) {
    // The program ends while the member is open.
    try {
      ReadOut(bank, expanded, script);
      system.runtime.ExitProgram(10);
    } catch (const platform::ProcessExit& exit) {
      CHECK(exit.code == 10);
    }
    machine.dos().CloseAll();
    CHECK(!temp_exists());
    return 0;
  }
  ReadOut(bank, expanded, script);
  bank.CloseMember();
  CHECK(!temp_exists());
  return 0;
}
