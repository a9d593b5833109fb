/*
 * Plays the current module through the Sound Blaster by DMA from a buffer of several blocks that
 * is refilled while it plays. StartMusicOutput prepares card, buffer, interrupt vector and
 * sequencer, mixes two blocks ahead and starts the transfer. From then on MusicInterrupt orders
 * the next block from the card and has MixBlock mix another one at MixPosition, which wraps at
 * BufferEnd. A non-zero OutputRate marks the output as started, and StopMusicOutput does nothing
 * without it.
 */
#include "sound/music_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/dsp.h"
#include "sound/mixer.h"
#include "sound/music_loader.h"
#include "sound/sequencer.h"

namespace sound {

namespace {
constexpr uint8_t kHighestServedIrq = 7;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kSilence = 0x80;
constexpr uint32_t kDmaPageBytes = 0x10000;

std::string Hex(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%Xh", value);
  return text;
}
}  // namespace

void MusicOutput::InitMusic() {
  OutputRate = 0;
  // The previous head of the chain is kept so that MusicShutdown can put it back after stopping
  // the output.
  saved_shutdown_ = runtime_.chain.RegisterShutdown([this] { MusicShutdown(); });
}

void MusicOutput::MusicShutdown() {
  StopMusicOutput();
  runtime_.chain.SetHead(saved_shutdown_);
}

void MusicOutput::Report(const char* why) {
  runtime_.machine.dos().ReportToHost("the Sound Blaster at " + Hex(runtime_.config.SbPort()) +
                                      ", line " + std::to_string(runtime_.config.SbIrq()) + " " +
                                      why + "; the music stays off");
}

bool MusicOutput::SbIrqServed() {
  if (runtime_.config.SbIrq() <= kHighestServedIrq) return true;
  Report("uses an interrupt line above 7, which the output does not serve");
  return false;
}

void MusicOutput::PlaceMixBuffer() {
  auto& heap = runtime_.heap;
  const uint16_t need = static_cast<uint16_t>(BufferLength + kMixBufferSpare);
  const uint32_t probe = heap.GetMem(kProbeBytes);
  // A DMA transfer cannot cross a 64 KiB page, so a probe block shows where the heap would place
  // the buffer. A probe at 1F000h leaves 1000h bytes in its page; a larger need must go behind the
  // boundary. Otherwise the probe is freed first, so that the buffer can take its place.
  const uint32_t distance = kDmaPageBytes - probe % kDmaPageBytes;
  uint32_t buffer;
  if (distance < need) {
    // Taken while the probe is held, it lies behind the probe, past the boundary.
    buffer = heap.GetMem(need);
    heap.FreeMem(probe, kProbeBytes);
  } else {
    heap.FreeMem(probe, kProbeBytes);
    buffer = heap.GetMem(need);
  }
  MixBuffer = platform::FarPointer::FromLinear(buffer);
}

void MusicOutput::StartMusicOutput() {
  const uint16_t rate_code = runtime_.config.SoundRateCode();  // 1
  if (rate_code == 0) return;
  if (!SbIrqServed()) return;
  if (dsp_.DspReset() == 0) return Report("does not answer its reset");  // 2
  if (!dsp_.DspWrite(kDspSpeakerOn)) return Report("stays busy");        // 3
  MasterVolume = 255;                                                    // 4
  OutputRate = OutputRateOf(rate_code);                                  // 5
  sequencer_.BuildStepTable(OutputRate);                                 // 6
  BlockLength = BlockLengthOf(OutputRate);                               // 7
  BufferLength = static_cast<uint16_t>(kBlocksInBuffer * BlockLength);
  PlaceMixBuffer();                // 8
  MixPosition = MixBuffer.offset;  // 9
  BufferEnd = static_cast<uint16_t>(MixBuffer.offset + BufferLength);
  auto& machine = runtime_.machine;
  auto buffer = machine.memory().Bytes(MixBuffer.Linear(), BufferLength);  // 10
  std::fill(buffer.begin(), buffer.end(), kSilence);
  const uint32_t physical = MixBuffer.Linear();  // 11
  // Linear 12345h splits into page 1 and address 2345h. The page stays fixed during a transfer,
  // which is why the buffer must lie within one.
  DmaPage = static_cast<uint16_t>(physical >> 16);
  DmaAddress = static_cast<uint16_t>(physical);
  sequencer_.ResetForOutput();  // 12
  // From step 5 on a failure has to go through AbandonStart, since OutputRate is already set.
  if (!dsp_.DspSetRate(OutputRate)) return AbandonStart("stays busy");  // 13
  const uint8_t irq = runtime_.config.SbIrq();                          // 14
  auto& dos = machine.dos();
  saved_vector_ = dos.GetVector(static_cast<uint8_t>(irq + platform::Pic::kVectorBase));
  // The handler is installed before the line is unmasked, so the first interrupt already finds it.
  dos.SetVector(static_cast<uint8_t>(irq + platform::Pic::kVectorBase),
                [this] { MusicInterrupt(); });
  vector_taken_ = true;
  const uint8_t mask = machine.In8(platform::Pic::kDataPort);  // 15
  machine.Out8(platform::Pic::kDataPort, static_cast<uint8_t>(mask & ~(1u << irq)));
  // Both blocks are ready before the transfer starts, so the card has data while the first
  // interrupt mixes the next.
  MixBlock();  // 16
  MixBlock();
  if (!dsp_.StartDmaOutput(static_cast<uint8_t>(DmaPage), DmaAddress, BufferLength,  // 17
                           BlockLength)) {
    AbandonStart("stays busy");
  }
}

void MusicOutput::AbandonStart(const char* why) {
  auto& machine = runtime_.machine;
  machine.Out8(kDmaMaskPort, kDmaMaskChannel1);
  // A failure at step 13 comes before the vector is taken; saved_vector_ then holds nothing from
  // this start and must not be installed.
  if (vector_taken_) {
    const uint8_t irq = runtime_.config.SbIrq();
    const uint8_t mask = machine.In8(platform::Pic::kDataPort);
    machine.Out8(platform::Pic::kDataPort, static_cast<uint8_t>(mask | (1u << irq)));
    machine.dos().SetVector(static_cast<uint8_t>(irq + platform::Pic::kVectorBase), saved_vector_);
    vector_taken_ = false;
  }
  sequencer_.MuteAllChannels();
  sequencer_.HaltSequencer();
  OutputRate = 0;
  Report(why);
}

void MusicOutput::StopMusicOutput() {
  // A second call, such as the one from MusicShutdown after an explicit stop, ends here and does
  // not write the old vector again.
  if (runtime_.config.SoundRateCode() == 0 || OutputRate == 0) return;  // 1
  auto& machine = runtime_.machine;
  dsp_.DspWrite(kDspHaltDma);                    // 2
  machine.Out8(kDmaMaskPort, kDmaMaskChannel1);  // 3
  const uint8_t irq = runtime_.config.SbIrq();   // 4
  const uint8_t mask = machine.In8(platform::Pic::kDataPort);
  // The line is masked before the old vector returns, so that handler gets no interrupt meant for
  // this one.
  machine.Out8(platform::Pic::kDataPort, static_cast<uint8_t>(mask | (1u << irq)));
  machine.dos().SetVector(static_cast<uint8_t>(irq + platform::Pic::kVectorBase),  // 5
                          saved_vector_);
  vector_taken_ = false;
  sequencer_.MuteAllChannels();  // 6
  sequencer_.HaltSequencer();
  OutputRate = 0;  // 7
}

void MusicOutput::FreeMusic() {
  if (!loader_.ModuleLoaded) return;
  // Halted before the blocks go, because the interrupt may still call SequencerTick.
  sequencer_.HaltSequencer();
  loader_.FreeModule(sequencer_.Song.CurrentModule);
  loader_.ModuleLoaded = false;  // the blocks are gone: never freed twice
}

void MusicOutput::MusicInterrupt() {
  auto& machine = runtime_.machine;
  machine.In8(dsp_.DspStatusPort);  // 2: acknowledges the card's interrupt
  machine.Sti();                    // 3
  machine.Out8(platform::Pic::kCommandPort, kEndOfInterrupt);      // 4
  // The card takes the length minus one, low byte first: 256 bytes are sent as FFh, 00h. The next
  // block is ordered before the slower mixing, which keeps the gap between blocks short.
  const uint16_t length = static_cast<uint16_t>(BlockLength - 1);  // 5
  // A failed write skips the rest, so no length byte is sent without its command.
  const bool started = dsp_.DspWrite(kDspSingleCycleOutput) &&
                       dsp_.DspWrite(static_cast<uint8_t>(length)) &&
                       dsp_.DspWrite(static_cast<uint8_t>(length >> 8));
  // Reported once, as this runs for every block; mixing goes on regardless.
  if (!started && !write_failure_reported_) {
    write_failure_reported_ = true;
    Report("stopped taking commands");
  }
  MixBlock();  // 6
}

void MusicOutput::MixBlock() {
  // One tick per block: the song's speed follows from BlockLength and OutputRate, and the tick
  // sets the channels before they are mixed.
  sequencer_.SequencerTick();  // 1
  auto& memory = runtime_.machine.memory();
  // MixPosition is an offset in the buffer's segment and starts at MixBuffer.offset, not at 0.
  const uint32_t block = uint32_t{MixBuffer.segment} * 16 + MixPosition;
  MixChannels(sequencer_.Channels, MasterVolume, memory, sequencer_.Song.CurrentModule,  // 2, 3
              memory.Bytes(block, BlockLength));
  MixPosition = static_cast<uint16_t>(MixPosition + BlockLength);  // 4
  if (MixPosition >= BufferEnd) MixPosition = MixBuffer.offset;
}

}  // namespace sound
