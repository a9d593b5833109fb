// Implode codec benchmark: decoder throughput against libdynamite (a
// bit-at-a-time decoder of literal mode 0), encoder throughput, and
// compressed sizes next to gzip -9, on 1 MiB of mixed deterministic data.
#include <zlib.h>

#ifdef __linux__
#include <sched.h>
#endif

// The header has no C++ guard of its own.
extern "C" {
#include <libdynamite.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bank/implode/implode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Whole words are appended until the target is reached or passed, and the final resize then cuts
// the last one short, so exactly `size` bytes are added. Words are picked with a plain modulo of
// the generator's output: the standard fixes the sequence of mt19937 but not that of its
// distributions, so the text is the same with every standard library.
void AppendText(Bytes& out, std::size_t size, std::mt19937& rng) {
  static const char* const kWords[] = {
      "the ",   "screen ", "fades ",   "to ",       "black ",   "while ",
      "a ",     "tune ",   "starts; ", "letters ",  "scroll ",  "across ",
      "stars ", "and ",    "planets ", "turn.\r\n", "Press ",   "any ",
      "key ",   "or ",     "wait ",    "longer, ",  "please. ", "THE END\r\n"};
  const std::size_t end = out.size() + size;
  while (out.size() < end) {
    const char* word = kWords[rng() % std::size(kWords)];
    out.insert(out.end(), word, word + std::strlen(word));
  }
  out.resize(end);
}

// `x` runs on through the whole call, so a run may cross from one 320-pixel row into the next; it
// starts again at 0 with each call.
void AppendPicture(Bytes& out, std::size_t size, std::mt19937& rng) {
  const std::size_t end = out.size() + size;
  const std::size_t width = 320;
  std::size_t x = 0;
  while (out.size() < end) {
    // Runs of flat colour, smooth ramps, and the odd noisy stretch.
    const unsigned kind = rng() % 8;
    // Runs are 4 to 63 pixels long, and the base colour lies between 16 and 79.
    const std::size_t run = 4 + rng() % 60;
    const auto colour = static_cast<uint8_t>(rng() % 64 + 16);
    for (std::size_t i = 0; i < run; ++i, ++x) {
      if (kind < 4) {
        out.push_back(colour);
      } else if (kind < 7) {
        // The ramp climbs one step every 8 pixels and falls back at the start of a row. It adds 0
        // to 39, so the highest value is 79 + 39 = 118 and the byte cannot wrap.
        out.push_back(static_cast<uint8_t>(colour + (x % width) / 8));
      } else {
        out.push_back(static_cast<uint8_t>(colour + rng() % 4));
      }
    }
  }
  // The last run may overshoot by up to 62 bytes, which are cut here.
  out.resize(end);
}

// Two sine waves under a slow envelope, centred on 128, with noise of -1 to 1. The waves reach at
// most 60 + 30 = 90, so every sample stays within 37 to 219 and fits a byte. Phases and envelope
// restart with each call, so parts differ only in their noise.
void AppendSamples(Bytes& out, std::size_t size, std::mt19937& rng) {
  double phase = 0;
  double phase2 = 0;
  for (std::size_t i = 0; i < size; ++i) {
    phase += 0.031;
    phase2 += 0.0071;
    const double envelope = 0.5 + 0.5 * std::sin(i * 0.0002);
    const double value = envelope * (60 * std::sin(phase) + 30 * std::sin(phase2));
    out.push_back(
        static_cast<uint8_t>(128 + static_cast<int>(value) + static_cast<int>(rng() % 3) - 1));
  }
}

// The three kinds of data, interleaved in 128 KiB parts as bank members of
// different kinds would follow each other; each kind is also kept on its own.
struct Corpus {
  Bytes mixed;
  Bytes text;
  Bytes picture;
  Bytes samples;
};

// Eight parts of 48 + 44 + 36 = 128 KiB make 1 MiB. One generator with a fixed seed feeds all the
// parts, so changing the order of the calls or the number of draws changes the data after that
// point, and with it the printed sizes.
Corpus MakeCorpus() {
  std::mt19937 rng(12345);
  Corpus c;
  for (int part = 0; part < 8; ++part) {
    // Kept as an offset, not an iterator, because appending may reallocate the vector.
    const std::size_t start = c.mixed.size();
    AppendText(c.mixed, 48 * 1024, rng);
    c.text.insert(c.text.end(), c.mixed.begin() + start, c.mixed.end());
    const std::size_t picture = c.mixed.size();
    AppendPicture(c.mixed, 44 * 1024, rng);
    c.picture.insert(c.picture.end(), c.mixed.begin() + picture, c.mixed.end());
    const std::size_t samples = c.mixed.size();
    AppendSamples(c.mixed, 36 * 1024, rng);
    c.samples.insert(c.samples.end(), c.mixed.begin() + samples, c.mixed.end());
  }
  return c;
}

// Best time of `repeats` runs, in seconds.
double BestOf(int repeats, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// Decimal megabytes (1e6 bytes), not MiB.
double MegabytesPerSecond(std::size_t bytes, double seconds) { return bytes / seconds / 1e6; }

// Both decoders write into the same reused, already touched output buffer,
// so the figures measure decoding rather than memory allocation.
struct Sink {
  // Filling the buffer with zeros writes to all of it before any timing starts. Its 4 MiB are four
  // times the expected output, so a decoder that writes too much still ends with a size that
  // differs from the input's.
  Bytes buffer = Bytes(4 * 1024 * 1024);
  std::size_t size = 0;

  // Bytes beyond the end of the buffer are dropped, so `size` never exceeds the buffer.
  void Append(const void* bytes, std::size_t count) {
    if (count > buffer.size() - size) count = buffer.size() - size;
    std::memcpy(buffer.data() + size, bytes, count);
    size += count;
  }
  // The size is compared first, which keeps std::equal inside the buffer.
  bool Holds(const Bytes& data) const {
    return size == data.size() && std::equal(data.begin(), data.end(), buffer.begin());
  }
};

// Holds only a reference, so the stream must outlive it. Read returns 0 once the stream is used
// up.
struct Source {
  const Bytes& stream;
  std::size_t offset = 0;

  std::size_t Read(void* buffer, std::size_t size) {
    const std::size_t count = std::min(size, stream.size() - offset);
    std::memcpy(buffer, stream.data() + offset, count);
    offset += count;
    return count;
  }
};

void OurExplode(const Bytes& stream, std::vector<uint8_t>& work, Sink& sink) {
  Source source{stream};
  // Rewinds without clearing, so each repeat overwrites the output of the one before.
  sink.size = 0;
  implode::Explode([&](uint8_t* buffer,
                       unsigned size) { return static_cast<unsigned>(source.Read(buffer, size)); },
                   [&](const uint8_t* buffer, unsigned size) { sink.Append(buffer, size); }, work);
}

// The library takes plain C function pointers, so the callbacks capture nothing and reach the
// source and sink through the cookie.
void DynamiteExplode(const Bytes& stream, Sink& sink) {
  struct Both {
    Source source;
    Sink& sink;
  } both{{stream}, sink};
  sink.size = 0;
  dynamite_explode(
      [](void* buffer, size_t size, void* cookie) {
        return static_cast<Both*>(cookie)->source.Read(buffer, size);
      },
      [](void* buffer, size_t size, void* cookie) {
        static_cast<Both*>(cookie)->sink.Append(buffer, size);
        return size;
      },
      &both);
}

std::size_t GzipSize(const Bytes& data) {
  z_stream z{};
  // Window bits of 31 are 15 for a 32 KiB window plus 16 for a gzip wrapper, so the size includes
  // gzip's header and trailer.
  if (deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
  // With deflateBound's worst-case room, a single Z_FINISH call completes the stream.
  Bytes out(deflateBound(&z, data.size()));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  return size;
}

}  // namespace

// Keeps the process on one processor: a move to another one in the middle of
// a run costs the short runs of a fast decoder far more than the long runs of
// a slow one, and would skew the ratio.
void StayOnThisProcessor() {
#ifdef __linux__
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  // Process id 0 means the calling thread. If pinning fails, the benchmark simply runs unpinned.
  sched_setaffinity(0, sizeof(set), &set);
#endif
}

int main() {
  StayOnThisProcessor();
  const Corpus corpus = MakeCorpus();
  // A reference, not a copy: the size rows below recognise the mixed data by its address.
  const Bytes& data = corpus.mixed;
  std::printf("input: %zu bytes of mixed text, picture and sample data\n\n", data.size());

  using implode::Dictionary;
  using implode::LiteralMode;
  Bytes plain;
  Bytes coded;
  const double encode_plain = BestOf(3, [&] {
    // The result is kept as the input of the decoding runs and for the size table.
    plain = implode::Implode(data, {LiteralMode::kPlain, Dictionary::k4K});
  });
  const double encode_coded = BestOf(3, [&] {
    coded = implode::Implode(data, {LiteralMode::kCoded, Dictionary::k4K});
  });

  std::vector<uint8_t> work(implode::kExplodeWorkSize);
  Sink sink;
  bool ok = true;
  const double ours_plain = BestOf(50, [&] { OurExplode(plain, work, sink); });
  // Each run rewinds the sink, so this checks the output of the last run. It must come before the
  // next decoder reuses the sink.
  ok = ok && sink.Holds(data);
  const double ours_coded = BestOf(50, [&] { OurExplode(coded, work, sink); });
  ok = ok && sink.Holds(data);
  const double dynamite_plain = BestOf(7, [&] { DynamiteExplode(plain, sink); });
  ok = ok && sink.Holds(data);
  if (!ok) {
    std::printf("ERROR: a decoder did not reproduce the input\n");
    return 1;
  }

  const double ours = MegabytesPerSecond(data.size(), ours_plain);
  const double peer = MegabytesPerSecond(data.size(), dynamite_plain);
  std::printf("%-40s %10s\n", "decode, best of runs", "MB/s out");
  std::printf("  %-38s %10.1f\n", "ours, literal mode 0, 4K", ours);
  std::printf("  %-38s %10.1f\n", "libdynamite, literal mode 0, 4K", peer);
  // The target affects only this text; the exit code stays 0 when it is missed.
  std::printf("  %-38s %9.1fx %s\n", "ratio ours / libdynamite", ours / peer,
              ours / peer >= 25 ? "(target 25x met)" : "(BELOW the 25x target)");
  std::printf("  %-38s %10.1f\n", "ours, literal mode 1, 4K",
              MegabytesPerSecond(data.size(), ours_coded));
  std::printf("\n%-40s %10s\n", "encode, best of runs", "MB/s in");
  std::printf("  %-38s %10.1f\n", "ours, literal mode 0, 4K",
              MegabytesPerSecond(data.size(), encode_plain));
  std::printf("  %-38s %10.1f\n", "ours, literal mode 1, 4K",
              MegabytesPerSecond(data.size(), encode_coded));

  std::printf("\n%-40s %9s %9s %9s %9s\n", "compressed size / input size", "mixed", "text",
              "picture", "samples");
  // The order must match the column headings printed above.
  const Bytes* const kinds[] = {&corpus.mixed, &corpus.text, &corpus.picture, &corpus.samples};
  const auto row = [&](const char* name, const std::function<std::size_t(const Bytes&)>& size) {
    std::printf("  %-38s", name);
    for (const Bytes* kind : kinds) std::printf(" %8.1f%%", 100.0 * size(*kind) / kind->size());
    std::printf("\n");
  };
  // The mixed data was already compressed for the timings, so its size is reused; the other kinds
  // are compressed here, outside any timing.
  row("implode, literal mode 0, 4K", [&](const Bytes& d) {
    return &d == &data ? plain.size() : implode::Implode(d, {LiteralMode::kPlain}).size();
  });
  row("implode, literal mode 1, 4K", [&](const Bytes& d) {
    return &d == &data ? coded.size() : implode::Implode(d, {LiteralMode::kCoded}).size();
  });
  row("gzip -9 (zlib)", GzipSize);
  return 0;
}
