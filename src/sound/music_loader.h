// Loading the packed music module ("4md" member) into a `MusicModule`: the
// record, one block with every pattern converted to `NoteCell`s, and one
// block of expanded 8-bit signed data per sample. Nothing happens unless
// `SoundDevice` is 2 or 3.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runtime {
class Runtime;
}
namespace bank {
class Bank;
}

namespace sound {

// The reading operations of the member being loaded.
class MemberSource {
 public:
  virtual ~MemberSource() = default;
  virtual void Seek(int32_t position) = 0;
  virtual void Skip(int16_t delta) = 0;
  virtual uint16_t Read(std::span<uint8_t> destination) = 0;
};

// The member the loader reads for a requested name: its last three
// characters replaced by "4md" ("vel3.mod" -> "vel3.4md").
std::string PackedMemberName(std::string_view requested_name);

class MusicLoader {
 public:
  // `bank` may be null for a loader that only reads members from a source.
  MusicLoader(runtime::Runtime& runtime, bank::Bank* bank) : runtime_(runtime), bank_(bank) {}

  // requestedName with its last three characters replaced by "4md".
  void LoadMusic(std::string_view requested_name, uint16_t& module, bool halve_samples);
  void LoadPackedModule(std::string_view member_name, uint16_t& module, bool halve_samples);
  void FreeModule(uint16_t module);

  // Steps 2 to 10 of the loading over an open member. Returns what breaks
  // the player's limits (song length, patterns, sample length), in which
  // case the loading stops before the patterns.
  std::optional<std::string> ReadPackedModule(MemberSource& member, uint16_t& module,
                                              bool halve_samples);

  bool ModuleLoaded = false;

 private:
  bool Active() const;
  void ConvertPatterns(uint16_t segment, uint8_t patterns);
  void ReadSample(MemberSource& member, uint32_t block, uint16_t length, bool halve_samples);

  runtime::Runtime& runtime_;
  bank::Bank* bank_;
};

}  // namespace sound
