// The player's own sequencer and mixer without a card: for rendering a
// module to a file, comparing it with other players and measuring the
// mixer.
//
//   sound::OfflineRenderer renderer(2);           // device 2 (16393 Hz) or 3 (8196 Hz)
//   std::string error;
//   if (!renderer.Load(member_bytes, &error)) ...  // a whole "4md" member
//   std::vector<uint8_t> pcm = renderer.Render(50 * seconds);
//
// Load runs the loader over the bytes (halved samples, as the intro loads
// them) on a model machine of its own, then starts the song as the intro
// does: `BuildStepTable` for the device's rate, `ResetChannels`, `PlayMusic`
// (all channels unmuted), `MasterVolume` 255. Each rendered block is one
// `MixBlock`: the sequencer's tick, then the four channels, `BlockLength`
// bytes of unsigned 8-bit mono (80h silence). The rows the sequencer
// processes are recorded as `NoteEvent`s, one per channel and row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class BlockPool;
}

namespace sound {

class Sequencer;

struct NoteEvent {
  uint32_t block = 0;  // the block whose tick processed the row, from 0
  uint8_t order_position = 0;
  uint8_t pattern = 0;
  uint8_t row = 0;      // 0..63
  uint8_t channel = 0;  // 0..3
  int8_t note = 0;      // -12..23, or 127 for none
  uint16_t period = 0;  // the note's period, 0 for none
  uint8_t sample = 0;   // 0 = none
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

class OfflineRenderer {
 public:
  // `blocks`: where its machine's memory comes from (platform/zeroed_block.h).
  explicit OfflineRenderer(uint8_t device = 2, bool halve_samples = true,
                           std::shared_ptr<platform::BlockPool> blocks = nullptr);
  ~OfflineRenderer();
  OfflineRenderer(const OfflineRenderer&) = delete;
  OfflineRenderer& operator=(const OfflineRenderer&) = delete;

  // False with a reason when the member breaks the player's limits: the
  // loader's own, or what the player prints as it ends (a heap block too
  // large for it, say) with its exit code.
  bool Load(std::span<const uint8_t> member, std::string* error);

  uint16_t output_rate() const;
  uint16_t block_length() const;
  // Mixes `blocks` blocks and returns their bytes.
  std::vector<uint8_t> Render(uint32_t blocks);
  // Mixes one block into `out` (block_length() bytes).
  void RenderBlock(std::span<uint8_t> out);

  void set_master_volume(uint8_t volume);
  const std::vector<NoteEvent>& note_events() const { return events_; }
  void set_record_events(bool record) { record_events_ = record; }
  Sequencer& sequencer();
  // The bytes of the loaded module's pattern block, which every row the
  // sequencer reads lies within.
  uint32_t pattern_block_bytes() const;
  uint32_t blocks_rendered() const { return blocks_; }

 private:
  struct Parts;
  void RecordRow();

  std::unique_ptr<Parts> parts_;
  bool halve_samples_;
  bool record_events_ = true;
  uint32_t blocks_ = 0;
  std::vector<NoteEvent> events_;
};

}  // namespace sound
