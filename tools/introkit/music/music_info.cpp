#include "music/music_info.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "music/music_pack.h"
#include "runtime/config.h"
#include "sound/module_format.h"
#include "sound/music_output.h"
#include "sound/offline_renderer.h"
#include "sound/sequencer.h"

namespace introkit {
namespace {

constexpr size_t kMinLoopBytes = sound::format::kMinLoopBytes;
// The walk's timing does not depend on the rate; any card will do.
constexpr uint8_t kWalkDevice = 2;
// The speed key of a row that sets the speed itself: it plays the same
// whatever the speed it is entered with.
constexpr uint64_t kRowSetsSpeed = 256;

// The effect names, by number; which of them the player applies is the
// player's own table.
constexpr std::array<const char*, 16> kEffectNames = {
    "arpeggio",
    "slide up",
    "slide down",
    "tone portamento",
    "vibrato",
    "tone portamento and volume slide",
    "vibrato and volume slide",
    "tremolo",
    "panning",
    "sample offset",
    "volume slide",
    "position jump",
    "set volume",
    "pattern break",
    "extended",
    "set speed",
};

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Hex(unsigned value) {
  const char* digits = "0123456789ABCDEF";
  return std::string(1, digits[value & 0xF]);
}

std::string SampleLine(const ModSample& sample, size_t number) {
  const size_t bytes = sample.data.size();
  // The player doubles the word counts in 16 bits and drops loops below 20 bytes.
  const uint16_t loop_start = static_cast<uint16_t>(sample.loop_start_words * 2);
  const uint16_t loop_length = static_cast<uint16_t>(sample.loop_length_words * 2);
  std::string line = "sample " + std::to_string(number) + " \"" + FieldText(sample.name) +
                     "\": " + std::to_string(bytes) + " bytes, volume " +
                     std::to_string(sample.volume);
  if (loop_length < kMinLoopBytes) return line + ", no loop";
  line +=
      ", loop from " + std::to_string(loop_start) + ", " + std::to_string(loop_length) + " bytes";
  if (size_t{loop_start} + loop_length > bytes) line += " (past the end: cut at the end)";
  return line;
}

std::string EffectsLine(const ClassicModule& module) {
  std::array<size_t, 16> cells{};
  for (const ModPattern& pattern : module.patterns) {
    for (const ModCell& cell : pattern) {
      if (cell.effect != 0 || cell.parameter != 0) ++cells[cell.effect];
    }
  }
  std::string line = "effects used:";
  bool any = false;
  for (size_t e = 0; e < cells.size(); ++e) {
    if (cells[e] == 0) continue;
    line += std::string(any ? "," : "") + " " + Hex(static_cast<unsigned>(e)) + " (" +
            kEffectNames[e] +
            (sound::kEffectTable[e] == sound::RowEffect::kNothing ? ", ignored" : "") + ") " +
            std::to_string(cells[e]) + " cells";
    any = true;
  }
  return any ? line : line + " none";
}

// The paragraphs the loader asks for: the 26 of the record, 64 per pattern,
// L div 16 + 1 per sample of L bytes.
size_t HeapBytes(const ClassicModule& module) {
  constexpr size_t kParagraph = 16;
  constexpr size_t kRecordParagraphs = 26;
  size_t paragraphs = kRecordParagraphs + module.patterns.size() * (kModPatternBytes / kParagraph);
  for (const ModSample& sample : module.samples) {
    if (!sample.data.empty()) paragraphs += sample.data.size() / kParagraph + 1;
  }
  return paragraphs * kParagraph;
}

// The rows a walk has played, as keys: an open-addressed table,
// since a long song plays thousands of rows and a set of nodes spends most
// of the walk allocating them.
class PlayedRows {
 public:
  // False when `key` was there already.
  bool Insert(uint64_t key) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    for (size_t i = Slot(key);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return false;
      if (slots_[i] == kEmpty) {
        slots_[i] = key;
        ++count_;
        return true;
      }
    }
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};
  size_t Slot(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> 32) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    count_ = 0;
    for (const uint64_t key : old)
      if (key != kEmpty) Insert(key);
  }

  std::vector<uint64_t> slots_ = std::vector<uint64_t>(1024, kEmpty);
  size_t count_ = 0;
};

// A copy of everything but the samples' bytes, which can be megabytes.
ClassicModule WithoutSampleData(const ClassicModule& module) {
  ClassicModule song;
  song.title = module.title;
  song.sample_records = module.sample_records;
  for (size_t i = 0; i < kModSamples; ++i) {
    const ModSample& sample = module.samples[i];
    song.samples[i] = {sample.name,
                       sample.finetune,
                       sample.volume,
                       sample.loop_start_words,
                       sample.loop_length_words,
                       {}};
  }
  song.song_length = module.song_length;
  song.restart = module.restart;
  song.orders = module.orders;
  song.patterns = module.patterns;
  return song;
}

}  // namespace

std::optional<SongWalk> WalkSong(const ClassicModule& module,
                                 std::shared_ptr<platform::BlockPool> blocks) {
  // Where the song goes depends on its orders and patterns only: the walk
  // loads the module without its samples, so that no sample limit stops it.
  ClassicModule song = WithoutSampleData(module);
  const PackResult packed = PackModule(song);
  if (!packed.member) return std::nullopt;
  sound::OfflineRenderer renderer(kWalkDevice, true, std::move(blocks));
  renderer.set_record_events(false);
  if (!renderer.Load(*packed.member, nullptr)) return std::nullopt;
  sound::Sequencer& sequencer = renderer.sequencer();
  SongWalk walk;
  PlayedRows seen;  // by position and speed key
  while (true) {
    // The ticks of the row's effects change no position: they are counted
    // and skipped, down to the tick that processes the next row.
    sound::SongState& state = sequencer.Song;
    walk.ticks += static_cast<uint8_t>(state.TickCountdown - 1);
    state.TickCountdown = 1;
    const bool sets_speed = sequencer.NextRowSetsSpeed();
    const uint64_t key = (uint64_t{state.OrderPosition} << 32) | (uint64_t{state.RowOffset} << 16) |
                         (sets_speed ? kRowSetsSpeed : state.Speed);
    if (!seen.Insert(key)) break;
    sequencer.SequencerTick();
    ++walk.ticks;
    ++walk.rows;
  }
  const sound::SongState& state = sequencer.Song;
  walk.repeat_order = state.OrderPosition;
  walk.repeat_row = static_cast<uint8_t>((state.RowOffset % sound::format::kPatternSize) /
                                         sound::format::kRowSize);
  return walk;
}

double TickSeconds(uint32_t ticks, uint8_t device) {
  const uint16_t rate = sound::OutputRateOf(runtime::Config::SoundRateCode(device));
  return static_cast<double>(ticks) * sound::BlockLengthOf(rate) / rate;
}

std::vector<std::string> DescribeModule(const ClassicModule& module,
                                        std::shared_ptr<platform::BlockPool> blocks) {
  std::vector<std::string> lines;
  lines.push_back("title: \"" + FieldText(module.title) + "\"");
  std::string orders = "song length: " + std::to_string(module.song_length) + ", order list:";
  for (size_t i = 0; i < module.song_length && i < kModOrders; ++i)
    orders += " " + std::to_string(module.orders[i]);
  lines.push_back(orders);
  lines.push_back("patterns: " + std::to_string(module.patterns.size()));
  size_t samples = 0;
  for (size_t i = 0; i < kModSamples; ++i) {
    if (module.samples[i].data.empty()) continue;
    lines.push_back(SampleLine(module.samples[i], i + 1));
    ++samples;
  }
  if (samples == 0) lines.push_back("samples: none");
  lines.push_back(EffectsLine(module));
  lines.push_back("memory: " + std::to_string(HeapBytes(module)) +
                  " bytes of the player's heap (record, patterns, samples)");
  const std::optional<SongWalk> played = WalkSong(module, std::move(blocks));
  if (!played) {
    lines.push_back("playing time: unknown, the player cannot load the song");
    return lines;
  }
  const SongWalk& walk = *played;
  lines.push_back(
      "playing time: " + std::to_string(walk.ticks) + " ticks in " + std::to_string(walk.rows) +
      " rows, " + Format("%.2f s", TickSeconds(walk.ticks, 2)) + " at device 2, " +
      Format("%.2f s", TickSeconds(walk.ticks, 3)) + " at device 3; then again from order " +
      std::to_string(walk.repeat_order) + ", row " + std::to_string(walk.repeat_row));
  return lines;
}

}  // namespace introkit
