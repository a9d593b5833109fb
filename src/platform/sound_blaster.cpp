/*
 * Models a sound card's DSP as a state machine driven by port traffic and the virtual clock behind
 * its hooks. Bytes sent to the write port pass through Command, which gathers arguments and may
 * start a block; StartOutput pulls the block's bytes through DMA at once and schedules its end.
 * DeliverUpTo hands bytes to the sink as time passes over them, and delivered_ keeps any from
 * going out twice. Generation numbers make an end event harmless once its block has been halted or
 * replaced.
 */
#include "platform/sound_blaster.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {
constexpr uint8_t kSetTimeConstant = 0x40;
constexpr uint8_t kSingleCycleOutput = 0x14;
constexpr uint8_t kHaltDma = 0xD0;
constexpr uint8_t kSpeakerOn = 0xD1;
constexpr uint8_t kSpeakerOff = 0xD3;
constexpr uint8_t kWriteReady = 0x7F;  // bit 7 clear: the DSP takes a byte
constexpr uint8_t kSilence = 0x80;
constexpr std::array<uint16_t, 4> kPortOffsets = {
    SoundBlaster::kResetOffset, SoundBlaster::kReadOffset, SoundBlaster::kWriteOffset,
    SoundBlaster::kStatusOffset};
}  // namespace

// The ports are checked before the old ones are released, so a refusal changes nothing. Ports the
// card already holds count as free, which lets it change its line at the same base.
bool SoundBlaster::Place(uint16_t base, uint8_t irq) {
  if (irq > 7) return false;
  for (uint16_t offset : kPortOffsets) {
    PortDevice* owner = bus_.At(static_cast<uint16_t>(base + offset));
    if (owner && owner != this) return false;
  }
  Remove();
  base_ = base;
  irq_ = irq;
  for (uint16_t offset : kPortOffsets) bus_.Register(static_cast<uint16_t>(base + offset), this);
  return true;
}

void SoundBlaster::Remove() {
  if (!base_) return;
  for (uint16_t offset : kPortOffsets)
    bus_.Register(static_cast<uint16_t>(*base_ + offset), nullptr);
  base_.reset();
}

bool SoundBlaster::DataReady() {
  if (!answer_time_) return false;
  // Polling for the answer: nothing changes before it comes, so the clock
  // goes straight there.
  if (hooks_.now() < *answer_time_) hooks_.advance(*answer_time_);
  return true;
}

// A busy poll returns FFh and moves the clock to busy_until_, so a wait loop finds 7Fh on its next
// turn.
uint8_t SoundBlaster::WriteStatus() {
  const VirtualTime now = hooks_.now();
  if (now >= busy_until_) return kWriteReady;
  // Busy now; nothing changes until the DSP is ready, so the clock goes there.
  hooks_.advance(busy_until_);
  return static_cast<uint8_t>(kWriteReady | kStatusBit);
}

uint8_t SoundBlaster::In8(uint16_t port) {
  ++port_accesses_;
  const uint16_t offset = static_cast<uint16_t>(port - base());
  switch (offset) {
    case kReadOffset:
      if (DataReady()) {
        answer_time_.reset();
        last_read_ = kResetAnswer;
      }
      // With no new answer the last byte repeats: FFh before the first reset answer, AAh after it.
      return last_read_;
    case kWriteOffset:
      return WriteStatus();
    case kStatusOffset: {
      interrupt_pending_ = false;  // the read acknowledges the interrupt
      const bool data = DataReady();
      return static_cast<uint8_t>(data ? kStatusBit | 0x7F : 0x7F);
    }
    default:
      return 0xFF;
  }
}

void SoundBlaster::Out8(uint16_t port, uint8_t value) {
  ++port_accesses_;
  const uint16_t offset = static_cast<uint16_t>(port - base());
  if (offset == kResetOffset) {
    if (value & 1) {
      in_reset_ = true;
      Reset();
    } else if (in_reset_) {
      // The answer delay starts at the end of the pulse; a 0 with no 1 before it does nothing.
      in_reset_ = false;
      answer_time_ = hooks_.now() + kResetDelay;
    }
    return;
  }
  if (offset == kWriteOffset && !in_reset_) {
    busy_until_ = hooks_.now() + kWriteBusy;
    Command(value);
  }
}

// The time constant survives a reset, while a half-collected command is dropped.
void SoundBlaster::Reset() {
  Halt();
  answer_time_.reset();
  arguments_ = 0;
  command_ = 0;
  speaker_on_ = false;
  interrupt_pending_ = false;
}

void SoundBlaster::Command(uint8_t value) {
  if (arguments_ > 0) {
    --arguments_;
    if (command_ == kSetTimeConstant) {
      time_constant_ = value;
    } else if (command_ == kSingleCycleOutput) {
      // Low byte first: after 14h, FFh, 07h the length is 07FFh, so 2048 bytes play.
      if (arguments_ == 1)
        argument_low_ = value;
      else
        StartOutput(static_cast<uint16_t>(argument_low_ | (value << 8)));
    }
    return;
  }
  command_ = value;
  switch (value) {
    case kSetTimeConstant:
      arguments_ = 1;
      break;
    case kSingleCycleOutput:
      arguments_ = 2;
      break;
    case kHaltDma:
      Halt();
      break;
    case kSpeakerOn:
      speaker_on_ = true;
      break;
    case kSpeakerOff:
      speaker_on_ = false;
      break;
    default:
      break;  // commands the program does not use are taken and ignored
  }
}

void SoundBlaster::StartOutput(uint16_t length_minus_one) {
  // Settles the old block while block_ still holds the bytes DeliverUpTo has to hand over.
  Halt();
  const size_t length = size_t{length_minus_one} + 1;
  block_.assign(length, 0);
  // The DSP asks the DMA channel for every byte; a channel that stops early
  // leaves the DSP waiting, without its interrupt.
  block_.resize(dma_.Pull(block_));
  // The speaker state counts at the start: D1h or D3h during the block leaves its bytes unchanged.
  if (!speaker_on_) std::fill(block_.begin(), block_.end(), kSilence);
  playing_ = true;
  delivered_ = 0;
  block_start_ = hooks_.now();
  block_rate_ = rate_hz();
  block_period_ = BytePeriod();
  const uint64_t generation = ++generation_;
  // A short block gets no end event; playing_ stays true until a halt, a reset or a new block.
  if (block_.size() < length) return;
  hooks_.schedule(block_start_ + block_period_ * length,
                  [this, generation] { EndOfBlock(generation); });
}

void SoundBlaster::DeliverUpTo(VirtualTime when) {
  if (!playing_ || when < block_start_) return;
  // Counts whole bytes, capped at the block's size: 300000 ns into a block with 125000 ns bytes,
  // two have played.
  const size_t played = static_cast<size_t>(
      std::min<VirtualTime>(block_.size(), (when - block_start_) / block_period_));
  if (played <= delivered_) return;
  if (sink_) {
    sink_(block_start_ + block_period_ * delivered_, block_rate_,
          std::span<const uint8_t>(block_).subspan(delivered_, played - delivered_));
  }
  delivered_ = played;
}

void SoundBlaster::FlushPlayed() { DeliverUpTo(hooks_.now()); }

void SoundBlaster::Halt() {
  if (!playing_) return;
  DeliverUpTo(hooks_.now());
  playing_ = false;
  ++generation_;
}

void SoundBlaster::EndOfBlock(uint64_t generation) {
  if (generation != generation_ || !playing_) return;
  // Must come before playing_ is cleared, or DeliverUpTo would return at once and lose the tail.
  DeliverUpTo(hooks_.now());
  playing_ = false;
  ++blocks_played_;
  // The line stays up until the status port is read: an unacknowledged
  // interrupt gives the controller no new edge.
  if (interrupt_pending_) return;
  interrupt_pending_ = true;
  hooks_.raise_irq(irq_);
}

}  // namespace platform
