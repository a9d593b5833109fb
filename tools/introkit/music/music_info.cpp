#include "music/music_info.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "music/music_pack.h"

namespace introkit {
namespace {

constexpr uint8_t kPositionJump = 11;
constexpr uint8_t kPatternBreak = 13;
constexpr uint8_t kSetSpeed = 15;
constexpr uint8_t kStartSpeed = 6;
constexpr size_t kMinLoopBytes = 20;

// The effect names, by number, as the player plays them.
constexpr std::array<const char*, 16> kEffectNames = {
    "arpeggio, ignored",
    "slide up",
    "slide down",
    "tone portamento",
    "vibrato, ignored",
    "tone portamento and volume slide",
    "vibrato and volume slide, ignored",
    "tremolo, ignored",
    "panning, ignored",
    "sample offset, ignored",
    "volume slide",
    "position jump",
    "set volume",
    "pattern break",
    "extended, ignored",
    "set speed",
};

struct RowEnd {
  bool moved = false;
  uint8_t order = 0;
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
            kEffectNames[e] + ") " + std::to_string(cells[e]) + " cells";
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

}  // namespace

SongWalk WalkSong(const ClassicModule& module) {
  SongWalk walk;
  uint8_t order = 0, row = 0, speed = kStartSpeed;
  // A row entered again with the same speed plays on as before; a row that
  // sets the speed itself does so whatever the speed it is entered with.
  constexpr size_t kRowSetsSpeed = 256;
  constexpr size_t kSpeedKeys = 257;
  // The walk never leaves the orders below the song length (order 0 when
  // that is 0), so only those are kept.
  const size_t orders = std::max<size_t>(1, std::min<size_t>(module.song_length, kModOrders));
  std::vector<bool> seen(orders * kModRows * kSpeedKeys);  // by order, row, speed key
  while (true) {
    const size_t pattern = module.orders[order];
    std::array<ModCell, kModChannels> cells{};
    if (pattern < module.patterns.size()) {
      for (size_t ch = 0; ch < kModChannels; ++ch)
        cells[ch] = CellAt(module.patterns[pattern], row, ch);
    }
    bool sets_speed = false;
    for (const ModCell& cell : cells) sets_speed |= cell.effect == kSetSpeed;
    const size_t state = (size_t{order} * kModRows + row) * kSpeedKeys +
                         (sets_speed ? kRowSetsSpeed : size_t{speed});
    if (seen[state]) break;
    seen[state] = true;
    bool break_pending = false;
    uint8_t next_order = order;
    for (const ModCell& cell : cells) {
      if (cell.effect == kSetSpeed) speed = cell.parameter;
      if (cell.effect == kPositionJump) {
        break_pending = true;
        next_order = static_cast<uint8_t>(cell.parameter - 1);
      }
      if (cell.effect == kPatternBreak) break_pending = true;
    }
    walk.ticks += speed == 0 ? 256 : speed;
    ++walk.rows;
    ++row;
    if (break_pending || row == kModRows) {
      order = static_cast<uint8_t>(next_order + 1);
      // The player's test against the song length; the order list holds 128.
      if (order >= std::min<size_t>(module.song_length, kModOrders)) order = 0;
      row = 0;
    }
  }
  walk.repeat_order = order;
  walk.repeat_row = row;
  return walk;
}

double TickSeconds(uint32_t ticks, int device) {
  return device == 3 ? ticks * 164.0 / 8196.0 : ticks * 328.0 / 16393.0;
}

std::vector<std::string> DescribeModule(const ClassicModule& module) {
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
  const SongWalk walk = WalkSong(module);
  lines.push_back(
      "playing time: " + std::to_string(walk.ticks) + " ticks in " + std::to_string(walk.rows) +
      " rows, " + Format("%.2f s", TickSeconds(walk.ticks, 2)) + " at device 2, " +
      Format("%.2f s", TickSeconds(walk.ticks, 3)) + " at device 3; then again from order " +
      std::to_string(walk.repeat_order) + ", row " + std::to_string(walk.repeat_row));
  return lines;
}

}  // namespace introkit
