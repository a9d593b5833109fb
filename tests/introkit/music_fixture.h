// Small modules for the music tests, built as the toolkit's classic-module
// records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/music_mod.h"
#include "sound/module_format.h"

namespace introkit::test {

inline ModCell Note(int note, uint8_t sample, uint8_t effect = 0, uint8_t parameter = 0) {
  return {sound::format::PeriodOfNote(note), sample, effect, parameter};
}
inline ModCell Effect(uint8_t effect, uint8_t parameter) { return {0, 0, effect, parameter}; }

inline void Name(std::span<uint8_t> field, const std::string& text) {
  for (size_t i = 0; i < field.size(); ++i)
    field[i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

// One looped sample 1 of `bytes` bytes of `value`, `patterns` empty
// patterns played in order 0, 1, ...
inline ClassicModule SmallModule(size_t patterns = 1, int8_t value = 48, size_t bytes = 64) {
  ClassicModule module;
  Name(module.title, "small");
  ModSample& sample = module.samples[0];
  Name(sample.name, "square");
  sample.volume = 64;
  sample.data.assign(bytes, value);
  sample.loop_length_words = static_cast<uint16_t>(bytes / 2);
  module.song_length = static_cast<uint8_t>(patterns);
  for (size_t p = 0; p < patterns; ++p) module.orders[p] = static_cast<uint8_t>(p);
  module.patterns.resize(patterns);
  return module;
}

}  // namespace introkit::test
