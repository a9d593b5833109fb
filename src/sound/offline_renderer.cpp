/*
 * Runs the sequencer and mixer on a model machine that it owns, so no sound card or interrupt is
 * involved. `Load` unpacks the module into that machine's memory, builds the step table and starts
 * the song; it has to succeed before blocks are rendered. Each `RenderBlock` then notes the coming
 * row, runs one sequencer tick and mixes the channel state which that tick leaves. The song
 * position stays in the sequencer between calls, so successive renders continue the same song.
 */
#include "sound/offline_renderer.h"

#include <algorithm>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/mixer.h"
#include "sound/music_loader.h"
#include "sound/music_module.h"
#include "sound/music_output.h"
#include "sound/sequencer.h"

namespace sound {

namespace {

constexpr uint32_t kRendererHeapKb = 576;

// Serves the loader from bytes in memory. It holds only a view, so the caller's bytes must stay
// valid until the load is over.
class ByteMember : public MemberSource {
 public:
  explicit ByteMember(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  void Seek(int32_t position) override {
    // Keeping the position within 0..size means that the subtraction in `Read` cannot wrap below
    // zero.
    position_ = static_cast<size_t>(std::clamp<int64_t>(position, 0, int64_t(bytes_.size())));
  }
  void Skip(int16_t delta) override { Seek(static_cast<int32_t>(position_) + delta); }
  uint16_t Read(std::span<uint8_t> destination) override {
    // The count is returned in 16 bits, so one read gives at most 65535 bytes; at the end of the
    // data it gives 0.
    const size_t n = std::min({destination.size(), bytes_.size() - position_, size_t{0xFFFF}});
    std::copy_n(bytes_.begin() + static_cast<ptrdiff_t>(position_), n, destination.begin());
    position_ += n;
    return static_cast<uint16_t>(n);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

platform::MachineSettings RendererMachine(std::shared_ptr<platform::BlockPool> blocks) {
  platform::MachineSettings settings;
  settings.heap_kb = kRendererHeapKb;
  settings.blocks = std::move(blocks);
  return settings;
}

}  // namespace

// The order of the members matters: the runtime is built on the machine, and the loader and
// sequencer on both. The console sink captures `this`, so the object must stay at one address.
struct OfflineRenderer::Parts {
  Parts(uint8_t device, std::shared_ptr<platform::BlockPool> blocks)
      : machine(RendererMachine(std::move(blocks))),
        runtime(machine),
        loader(runtime, nullptr),
        sequencer(machine.memory(), runtime.config) {
    runtime.config.record[0] = device;
    // What the player would print as it stops is the reason a load fails.
    machine.dos().SetConsoleSink([this](std::string_view text) { console.append(text); });
    machine.dos().SetHostReportSink([](std::string_view) {});
    // A device without music output renders at device 2's rate.
    const uint16_t rate_code = runtime.config.SoundRateCode();
    rate = OutputRateOf(rate_code != 0 ? rate_code : runtime::Config::SoundRateCode(2));
    // Rounded to the nearest sample: (16393 + 25) / 50 = 328, so 50 blocks hold 16400 samples,
    // slightly more than one second.
    block_length = BlockLengthOf(rate);
  }

  platform::Machine machine;
  runtime::Runtime runtime;
  MusicLoader loader;
  Sequencer sequencer;
  uint16_t module = 0;
  uint8_t master_volume = 255;
  uint16_t rate = 0;
  uint16_t block_length = 0;
  std::string console;
};

OfflineRenderer::OfflineRenderer(uint8_t device, bool halve_samples,
                                 std::shared_ptr<platform::BlockPool> blocks)
    : parts_(std::make_unique<Parts>(device, std::move(blocks))), halve_samples_(halve_samples) {}

OfflineRenderer::~OfflineRenderer() = default;

uint16_t OfflineRenderer::output_rate() const { return parts_->rate; }
uint16_t OfflineRenderer::block_length() const { return parts_->block_length; }
void OfflineRenderer::set_master_volume(uint8_t volume) { parts_->master_volume = volume; }
Sequencer& OfflineRenderer::sequencer() { return parts_->sequencer; }

uint32_t OfflineRenderer::pattern_block_bytes() const {
  const MusicModule record(parts_->machine.memory(), parts_->module);
  return parts_->runtime.heap.ParagraphBlockBytes(record.PatternSegment());
}

bool OfflineRenderer::Load(std::span<const uint8_t> member, std::string* error) {
  ByteMember source(member);
  std::optional<std::string> problem;
  try {
    // The loader reports a broken limit as a returned text, but ends the player by throwing
    // `ProcessExit`; both become one reason for the caller.
    problem = parts_->loader.ReadPackedModule(source, parts_->module, halve_samples_);
  } catch (const platform::ProcessExit& exit) {
    std::string said = parts_->console;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.pop_back();
    problem = "the player ends with exit code " + std::to_string(exit.code) +
              (said.empty() ? std::string() : ": " + said);
  }
  if (problem) {
    if (error) *error = *problem;
    return false;
  }
  Sequencer& sequencer = parts_->sequencer;
  // `PlayMusic` must come after `ResetForOutput`, which halts the sequencer and sets speed 255; in
  // the reverse order the song would stay halted.
  sequencer.BuildStepTable(parts_->rate);
  sequencer.ResetForOutput();
  sequencer.PlayMusic(parts_->module);
  // This replaces any volume set earlier, so `set_master_volume` takes effect only when called
  // after `Load`.
  parts_->master_volume = 255;
  return true;
}

void OfflineRenderer::RecordRow() {
  const Sequencer& sequencer = parts_->sequencer;
  const SongState& song = sequencer.Song;
  // The same test that `SequencerTick` is about to make: a countdown of 1 reaches 0 in the coming
  // tick, which then processes a row.
  if (song.SequencerHalted || song.TickCountdown != 1) return;
  auto& memory = parts_->machine.memory();
  const MusicModule record(memory, song.CurrentModule);
  const uint32_t row = uint32_t{record.PatternSegment()} * 16 + song.RowOffset;
  for (uint8_t ch = 0; ch < kChannels; ++ch) {
    const NoteCell cell = NoteCell::At(memory, row + ch * format::kCellSize);
    NoteEvent event;
    event.block = blocks_;
    event.order_position = song.OrderPosition;
    // Offset 2096, for example, is pattern 2 with 48 bytes left over, which is row 3.
    event.pattern = static_cast<uint8_t>(song.RowOffset / format::kPatternSize);
    event.row = static_cast<uint8_t>((song.RowOffset % format::kPatternSize) / format::kRowSize);
    event.channel = ch;
    event.note = cell.note;
    const bool note = event.note >= format::kLowestNote && event.note <= format::kHighestNote;
    event.period = note ? format::PeriodOfNote(event.note) : 0;
    event.sample = cell.sample;
    event.effect = cell.effect;
    event.parameter = cell.parameter;
    events_.push_back(event);
  }
}

void OfflineRenderer::RenderBlock(std::span<uint8_t> out) {
  // Recording has to precede the tick, because `ProcessRow` moves the row offset and order
  // position on to the next row.
  if (record_events_) RecordRow();
  Sequencer& sequencer = parts_->sequencer;
  sequencer.SequencerTick();
  // A shorter `out` receives fewer samples although the tick runs in full; in a longer one the
  // bytes past the block are left alone.
  const size_t n = std::min<size_t>(out.size(), parts_->block_length);
  MixChannels(sequencer.Channels, parts_->master_volume, parts_->machine.memory(),
              sequencer.Song.CurrentModule, out.first(n));
  ++blocks_;
}

std::vector<uint8_t> OfflineRenderer::Render(uint32_t blocks) {
  std::vector<uint8_t> out(size_t{blocks} * parts_->block_length);
  for (uint32_t b = 0; b < blocks; ++b)
    RenderBlock(
        std::span<uint8_t>(out).subspan(size_t{b} * parts_->block_length, parts_->block_length));
  return out;
}

}  // namespace sound
