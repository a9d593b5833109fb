// The Sound Blaster's digital sound processor at a base port and interrupt
// line: reset (1 then 0 on base+6, AAh then readable on base+0Ah, base+0Eh
// bit 7 saying data is there), the write port base+0Ch with its busy bit 7,
// and the commands 40h (time constant), D1h/D3h (speaker on/off), D0h (halt
// DMA) and 14h (8-bit single-cycle output of length + 1 bytes pulled through
// DMA channel 1 at the time constant's rate, then the interrupt line
// raised). A read of base+0Eh acknowledges the interrupt.
//
// The card is absent until placed: its ports then read FFh like any empty
// port (busy for ever, no reset answer).
//
// What the card plays goes to the host through the audio sink: each call
// carries bytes that have been played, in order, with the virtual time at
// which the first of them began and the rate. A block is handed over when it
// has played; a halt hands over the part that played; FlushPlayed hands over
// what has played of the running block up to now (a host calls it at the
// end of a run, or more often for less latency).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/dma.h"
#include "platform/port_bus.h"

namespace platform {

using AudioSink = std::function<void(VirtualTime first_byte_time, uint32_t rate_hz,
                                     std::span<const uint8_t> bytes)>;

class SoundBlaster : public PortDevice {
 public:
  static constexpr uint16_t kResetOffset = 0x06;
  static constexpr uint16_t kReadOffset = 0x0A;
  static constexpr uint16_t kWriteOffset = 0x0C;
  static constexpr uint16_t kStatusOffset = 0x0E;
  static constexpr uint8_t kResetAnswer = 0xAA;
  static constexpr uint8_t kStatusBit = 0x80;
  // The time from the end of the reset pulse to the answer.
  static constexpr VirtualTime kResetDelay = 20'000;  // ns
  // After each byte written the DSP is busy this long (base+0Ch bit 7 set):
  // short, so that the gaps between blocks leave the sound in step with the
  // clock.
  static constexpr VirtualTime kWriteBusy = 100;  // ns

  struct Hooks {
    std::function<VirtualTime()> now;
    std::function<void(VirtualTime, std::function<void()>)> schedule;
    std::function<void(VirtualTime)> advance;  // a poll jumps the clock to the answer
    std::function<void(uint8_t)> raise_irq;
  };

  SoundBlaster(Hooks hooks, Dma& dma, PortBus& bus)
      : hooks_(std::move(hooks)), dma_(dma), bus_(bus) {}

  // Puts the card at a base port and line; false (and the card stays where it
  // was) when the line is above 7 or another device decodes one of its ports.
  bool Place(uint16_t base, uint8_t irq);
  void Remove();
  bool present() const { return base_.has_value(); }
  uint16_t base() const { return base_.value_or(0); }
  uint8_t irq() const { return irq_; }

  void SetAudioSink(AudioSink sink) { sink_ = std::move(sink); }
  void FlushPlayed();

  bool playing() const { return playing_; }
  bool speaker_on() const { return speaker_on_; }
  uint8_t time_constant() const { return time_constant_; }
  // The playing rate of the time constant: 1000000 / (256 - constant).
  uint32_t rate_hz() const { return 1'000'000 / (256u - time_constant_); }
  uint32_t port_accesses() const { return port_accesses_; }
  uint64_t blocks_played() const { return blocks_played_; }

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

 private:
  VirtualTime BytePeriod() const { return VirtualTime{256u - time_constant_} * 1000; }
  void Reset();
  void Command(uint8_t value);
  void StartOutput(uint16_t length_minus_one);
  void Halt();
  void EndOfBlock(uint64_t generation);
  void DeliverUpTo(VirtualTime when);
  bool DataReady();
  uint8_t WriteStatus();

  Hooks hooks_;
  Dma& dma_;
  PortBus& bus_;
  AudioSink sink_;
  std::optional<uint16_t> base_;
  uint8_t irq_ = 0;
  uint32_t port_accesses_ = 0;

  bool in_reset_ = false;
  std::optional<VirtualTime> answer_time_;  // when the pending reset answer becomes readable
  uint8_t last_read_ = 0xFF;
  VirtualTime busy_until_ = 0;
  bool interrupt_pending_ = false;

  uint8_t command_ = 0;    // the command collecting its argument bytes
  uint8_t arguments_ = 0;  // argument bytes still expected
  uint8_t argument_low_ = 0;
  uint8_t time_constant_ = 0;
  bool speaker_on_ = false;

  // The running block: its bytes as pulled from DMA when it started.
  bool playing_ = false;
  uint64_t generation_ = 0;
  VirtualTime block_start_ = 0;
  uint32_t block_rate_ = 0;
  VirtualTime block_period_ = 0;
  std::vector<uint8_t> block_;
  size_t delivered_ = 0;
  uint64_t blocks_played_ = 0;
};

}  // namespace platform
