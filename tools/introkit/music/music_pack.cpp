/*
 * Turns classic modules into packed members and back. Packing checks the player's limits, works on
 * a copy whose loops and order list it adjusts, has the header and patterns written in the classic
 * form, then appends each sample as nibbles. Unpacking walks one running offset through header,
 * patterns and samples, which must be taken in that order because the member stores no positions.
 * Both ways derive the pattern count from PlayedPatternCount, so samples start where the reader
 * looks for them. Packing stops at the first broken limit, while unpacking lists broken limits and
 * reads on.
 */
#include "music/music_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace introkit {
namespace {

constexpr size_t kHeader31 = format::PatternsOffset(format::kLongFormSamples);
constexpr size_t kHeader15 = format::PatternsOffset(format::kShortFormSamples);
constexpr size_t kMaxPatterns = format::kMaxPatterns;
constexpr size_t kMaxSampleWords = format::kMaxSampleWords;
constexpr size_t kMinLoopBytes = format::kMinLoopBytes;

// The limit of the player that the module breaks, or "".
std::string LimitProblem(const ClassicModule& module) {
  // The length needs its own test because PlayedPatternCount clamps it: a length of 0 would count
  // as one entry and pass the pattern test below.
  if (module.song_length < format::kMinSongLength || module.song_length > format::kMaxSongLength) {
    return "song length " + std::to_string(module.song_length) + " is outside the player's " +
           std::to_string(format::kMinSongLength) + ".." + std::to_string(format::kMaxSongLength);
  }
  if (const size_t patterns = PlayedPatternCount(module); patterns > kMaxPatterns) {
    return "the song plays " + std::to_string(patterns) + " patterns (numbers 0.." +
           std::to_string(patterns - 1) + "); the player holds at most 63";
  }
  for (size_t i = 0; i < kModSamples; ++i) {
    const size_t words = module.samples[i].data.size() / 2;
    if (words > kMaxSampleWords) {
      return "sample " + std::to_string(i + 1) + " is " + std::to_string(words) +
             " words long; the player takes at most " + std::to_string(kMaxSampleWords);
    }
  }
  return "";
}

// Loops that reach past the sample's end end at its end; a loop that begins
// behind it is dropped. One shorter than the player's shortest is no loop
// (trackers write an empty sample's as one word), so there is nothing to mend.
void ClipLoops(ClassicModule& module, PackReport& report) {
  for (size_t i = 0; i < kModSamples; ++i) {
    ModSample& sample = module.samples[i];
    const size_t words = sample.data.size() / 2;
    if (size_t{sample.loop_length_words} * 2 < kMinLoopBytes) continue;
    // A loop that ends exactly at the sample's end is kept. In a sample of 100 words, a loop of 80
    // + 40 reaches word 120 and is cut to 20 words, while one that starts at 100 is dropped.
    if (size_t{sample.loop_start_words} + sample.loop_length_words <= words) continue;
    // The text is built before the fields change, so that the report shows the loop as it was.
    const std::string what = "sample " + std::to_string(i + 1) + ": the loop (words " +
                             std::to_string(sample.loop_start_words) + " + " +
                             std::to_string(sample.loop_length_words) + ") reaches past its " +
                             std::to_string(words) + " words; ";
    // This also catches an empty sample, so the subtraction in the other branch always leaves at
    // least one word.
    if (sample.loop_start_words >= words) {
      sample.loop_start_words = 0;
      sample.loop_length_words = 0;
      report.mended.push_back(what + "dropped");
    } else {
      sample.loop_length_words = static_cast<uint16_t>(words - sample.loop_start_words);
      report.mended.push_back(what + "ends at the sample's end");
    }
  }
}

// What the player does not play as a classic player would, counted in cells.
struct EffectNote {
  std::string text;
  size_t cells = 0;
};

// Only adds to the report and leaves the module alone. It counts the cells of stored patterns, so
// a pattern that the order list plays five times counts once.
void NoteEffects(const ClassicModule& module, PackReport& report) {
  std::map<int, EffectNote> notes;  // ordered by a key per kind
  size_t off_table = 0;
  auto count = [&notes](int key, const std::string& text) {
    EffectNote& note = notes[key];
    note.text = text;
    ++note.cells;
  };
  for (const ModPattern& pattern : module.patterns) {
    for (const ModCell& cell : pattern) {
      // Period 0 marks a cell without a note, so it is not counted as off the table.
      if (cell.period != 0 && format::NoteOfPeriod(cell.period) == format::NoNote) ++off_table;
      const uint8_t p = cell.parameter;
      switch (cell.effect) {
        case 0:
          if (p != 0) count(0, "arpeggio (effect 0 with a parameter) is ignored");
          break;
        case 4:
          count(4, "vibrato (effect 4) is ignored");
          break;
        case 6:
          count(6, "vibrato with volume slide (effect 6) is ignored, both parts");
          break;
        case 7:
          count(7, "tremolo (effect 7) is ignored");
          break;
        case 8:
          count(8, "panning (effect 8) is ignored");
          break;
        case 9:
          count(9, "sample offset (effect 9) is ignored: samples start at 0");
          break;
        case 12:
          // A volume of exactly 64 is within range and is not reported.
          if (p > 64) count(12, "set volume above 64 (effect 12) is not limited; the mix may wrap");
          break;
        case 13:
          if (p != 0) count(13, "pattern break to a later row (effect 13) continues at row 0");
          break;
        case 14:
          count(14, "extended effects (effect 14) are ignored");
          break;
        case 15:
          if (p >= 0x20)
            count(15,
                  "effect 15 with 20h or more is a tempo elsewhere; here it sets ticks per row");
          break;
        // Effects 1, 2, 3, 5, 10 and 11 end here and add nothing to the report.
        default:
          break;
      }
    }
  }
  for (const auto& [key, note] : notes) {
    report.ignored.push_back(note.text + " (" + std::to_string(note.cells) + " cells)");
  }
  if (off_table != 0) {
    report.ignored.push_back(std::to_string(off_table) +
                             " notes have periods off the player's table (finetuned, or outside "
                             "its three octaves) and start no note");
  }
  for (size_t i = 0; i < kModSamples; ++i) {
    // Only the low four bits hold the finetune. They are printed unsigned, so a classic finetune
    // of -1 appears as 15.
    if ((module.samples[i].finetune & 0x0F) != 0 && !module.samples[i].data.empty()) {
      report.ignored.push_back("sample " + std::to_string(i + 1) + ": finetune " +
                               std::to_string(module.samples[i].finetune & 0x0F) + " is ignored");
    }
  }
}

// Appends one byte to `out` for each pair of samples and sums the squares of the signal and of the
// rounding error. The pair 100, -20 gives nibbles 6 and F, so the byte 6Fh, which plays as 96 and
// -16. The errors are 4 and -4, so noise is 32 against a signal of 10400, or about 25.1 dB.
SampleQuantisation Quantise(const ModSample& sample, size_t number, std::vector<uint8_t>& out) {
  SampleQuantisation result{number, FieldText(sample.name), sample.data.size()};
  double signal = 0, noise = 0;
  for (size_t k = 0; k + 1 < sample.data.size(); k += 2) {
    const uint8_t high = QuantiseToNibble(sample.data[k]);
    const uint8_t low = QuantiseToNibble(sample.data[k + 1]);
    out.push_back(static_cast<uint8_t>((high << 4) | low));
    for (auto [original, nibble] : {std::pair{sample.data[k], high}, {sample.data[k + 1], low}}) {
      const int value = format::NibbleValue(nibble);
      signal += static_cast<double>(original) * original;
      noise += double(original - value) * (original - value);
    }
  }
  // These two cases must be split off before the logarithm, which would otherwise divide by zero
  // noise. Both leave noise_db at 0, so a reader of the report has to look at the flags first.
  result.silent = signal == 0;
  result.lossless = !result.silent && noise == 0;
  if (!result.silent && !result.lossless) result.noise_db = 10.0 * std::log10(signal / noise);
  return result;
}

}  // namespace

// The clamp keeps the searched range inside the order list and never empty, so the result of
// max_element can be dereferenced. With a song length of 3 and orders 0, 5, 2, 9 the answer is 6,
// because the 9 lies past the song's end.
size_t PlayedPatternCount(const ClassicModule& module) {
  const size_t played = std::clamp<size_t>(module.song_length, 1, kModOrders);
  return 1 + *std::max_element(module.orders.begin(), module.orders.begin() + played);
}

uint8_t QuantiseToNibble(int8_t sample) {
  // Adding half a step of 16 makes the shift round to the nearest value: 100 becomes 108 >> 4 = 6.
  // Samples from 120 up would give 8, which as a nibble reads back as -8, so they are held at 7.
  const int rounded = std::min((sample + 8) >> 4, 7);  // arithmetic shift: rounds down
  return static_cast<uint8_t>(rounded & 0x0F);
}

PackResult PackModule(const ClassicModule& original) {
  PackResult result;
  if (std::string problem = LimitProblem(original); !problem.empty()) {
    result.error = std::move(problem);
    return result;
  }
  ClassicModule module = original;
  // Must run before the header is written, so that the member carries the mended loops.
  ClipLoops(module, result.report);
  const size_t patterns = PlayedPatternCount(module);
  if (module.patterns.size() > patterns) {
    result.report.mended.push_back(std::to_string(module.patterns.size() - patterns) +
                                   " patterns that the song never plays are left out");
  }
  // This can also grow the list: if the orders name a pattern that the module lacks, empty
  // patterns are added, and the member holds as many as its reader will count.
  module.patterns.resize(patterns);
  // Entries past the song length are not played, but many classic readers take the pattern count
  // from the whole list. A leftover high number there would make them look for the samples too far
  // on.
  for (size_t i = module.song_length; i < kModOrders; ++i) {
    if (module.orders[i] >= patterns) module.orders[i] = 0;
  }
  NoteEffects(module, result.report);

  // The header and patterns as in the classic 31-sample form; then the samples.
  std::vector<uint8_t> member = WriteClassicModule(module);
  // Cuts the member at the end of the patterns, dropping the 8-bit sample data, so that the packed
  // samples are appended from exactly there.
  member.resize(kHeader31 + patterns * kModPatternBytes);
  // Samples must follow in number order without gaps, since the reader finds each one by adding up
  // the lengths before it.
  for (size_t i = 0; i < kModSamples; ++i) {
    if (module.samples[i].data.empty()) continue;
    result.report.samples.push_back(Quantise(module.samples[i], i + 1, member));
  }
  result.member = std::move(member);
  return result;
}

UnpackResult UnpackModule(std::span<const uint8_t> member) {
  UnpackResult result;
  bool long_form = false;
  // A member too short to hold a signature is taken as the 15-sample form.
  if (member.size() >= format::kSignatureOffset + format::kSignatureSize) {
    const std::string_view signature(
        reinterpret_cast<const char*>(member.data()) + format::kSignatureOffset,
        format::kSignatureSize);
    long_form = std::find(format::kLongFormSignatures.begin(), format::kLongFormSignatures.end(),
                          signature) != format::kLongFormSignatures.end();
  }
  const size_t header = long_form ? kHeader31 : kHeader15;
  if (member.size() < header) {
    result.error = "a member of " + std::to_string(member.size()) +
                   " bytes is shorter than the module header (" + std::to_string(header) + ")";
    return result;
  }
  result.module.emplace();
  ClassicModule& module = *result.module;
  // Must be set before ReadHeader, which reads this many sample records.
  module.sample_records = long_form ? kModSamples : 15;
  size_t offset = 0;
  ReadHeader(member, module, offset);
  for (size_t i = 0; i < module.sample_records; ++i) {
    const size_t words = module.samples[i].data.size() / 2;
    if (words > kMaxSampleWords) {
      result.limits.push_back("sample " + std::to_string(i + 1) + " is " + std::to_string(words) +
                              " words long; the player takes at most " +
                              std::to_string(kMaxSampleWords));
    }
  }
  if (module.song_length < format::kMinSongLength || module.song_length > format::kMaxSongLength) {
    result.limits.push_back("song length " + std::to_string(module.song_length) +
                            " is outside the player's " + std::to_string(format::kMinSongLength) +
                            ".." + std::to_string(format::kMaxSongLength));
  }
  const size_t patterns = PlayedPatternCount(module);
  if (patterns > kMaxPatterns) {
    result.limits.push_back("the song plays " + std::to_string(patterns) +
                            " patterns; the player holds at most 63");
  }
  // ReadHeader stops after the order list. In the long form the signature still lies between that
  // point and the patterns.
  offset = header;
  module.patterns.resize(patterns);
  for (size_t p = 0; p < patterns; ++p) {
    for (ModCell& cell : module.patterns[p]) {
      // Leaves only the inner loop, but the offset no longer moves, so each later pattern stops at
      // its first cell too. Cells not reached stay empty.
      if (offset + 4 > member.size()) break;
      cell = DecodeCell(std::span<const uint8_t, 4>(member.data() + offset, 4));
      offset += 4;
    }
  }
  if (offset < header + patterns * kModPatternBytes) {
    result.warnings.push_back("the member ends inside the patterns; the rest is empty");
    // Skips the one to three bytes of a broken cell, which would otherwise be taken for sample
    // data.
    offset = member.size();
  }
  for (size_t i = 0; i < kModSamples; ++i) {
    std::vector<int8_t>& data = module.samples[i].data;
    // The header gives the length of the 8-bit sample, and one packed byte holds two of its
    // values. In the 15-sample form the records past the fifteenth have no data and pass through
    // unchanged.
    const size_t packed = data.size() / 2;
    // The offset never exceeds the member's size, so this subtraction cannot wrap.
    const size_t present = std::min(packed, member.size() - offset);
    for (size_t k = 0; k < present; ++k) {
      const uint8_t b = member[offset + k];
      data[2 * k] = format::NibbleValue(b >> 4);
      data[2 * k + 1] = format::NibbleValue(b & 0x0F);
    }
    offset += present;
    if (present < packed) {
      result.warnings.push_back("sample " + std::to_string(i + 1) + ": the member ends " +
                                std::to_string(packed - present) +
                                " bytes before its packed data does; the rest is silence");
    }
    const ModSample& sample = module.samples[i];
    // The loop is only reported here and stays as the member states it, whereas PackModule clips
    // it.
    if (sample.loop_length_words * 2 >= kMinLoopBytes &&
        size_t{sample.loop_start_words} + sample.loop_length_words > data.size() / 2) {
      result.warnings.push_back("sample " + std::to_string(i + 1) +
                                ": the loop reaches past the sample's end");
    }
  }
  for (size_t i = module.song_length; i < kModOrders; ++i) {
    if (module.orders[i] >= patterns) module.orders[i] = 0;
  }
  return result;
}

}  // namespace introkit
