/*
 * Drives the Sound Blaster's DSP and DMA channel 1 through the machine's ports. The port numbers
 * are zero until SetupSoundBlasterPorts derives them from the configuration, so that has to come
 * first, after the configuration is loaded. DSP commands and their parameters go out one byte at a
 * time through DspWrite, and a failed byte ends the sequence.
 */
#include "sound/dsp.h"

#include "platform/machine.h"
#include "runtime/runtime.h"

namespace sound {

namespace {
constexpr uint8_t kBusyBit = 0x80;
}  // namespace

void SoundBlasterPorts::SetupSoundBlasterPorts() {
  const uint16_t base = runtime_.config.SbPort();
  DspResetPort = static_cast<uint16_t>(base + 0x06);
  DspReadPort = static_cast<uint16_t>(base + 0x0A);
  DspWritePort = static_cast<uint16_t>(base + 0x0C);
  DspStatusPort = static_cast<uint16_t>(base + 0x0E);
}

uint16_t SoundBlasterPorts::DspReset() {
  auto& machine = runtime_.machine;
  machine.Out8(DspResetPort, 1);
  // The program waits a short moment here (a counting loop of 99 turns);
  // the model's card needs no length of pulse.
  machine.Out8(DspResetPort, 0);
  // Counting down keeps the results apart: an answer on the first poll returns 500, on the last
  // one 1, and 0 is left for silence.
  for (uint16_t left = kResetPolls; left > 0; --left) {
    if (machine.In8(DspReadPort) == kDspResetAnswer) return left;
  }
  return 0;
}

bool SoundBlasterPorts::DspWrite(uint8_t value) {
  auto& machine = runtime_.machine;
  for (uint32_t poll = 0; poll < kWritePolls; ++poll) {
    // Reading the write port gives the busy state in bit 7; a byte may go out only while it is
    // clear.
    if (machine.In8(DspWritePort) & kBusyBit) continue;
    machine.Out8(DspWritePort, value);
    return true;
  }
  return false;
}

bool SoundBlasterPorts::DspSetRate(uint16_t rate) {
  // The time constant is 256 less the sample period in microseconds: 16384 Hz gives q = 61 and
  // constant 195. The rate must not be zero, and q must not exceed 256 for the result to fit the
  // byte.
  const uint16_t q = static_cast<uint16_t>(1000000u / rate);
  return DspWrite(kDspSetTimeConstant) && DspWrite(static_cast<uint8_t>(256 - q));
}

bool SoundBlasterPorts::StartDmaOutput(uint8_t page, uint16_t address, uint16_t dma_length,
                                       uint16_t block_length) {
  auto& machine = runtime_.machine;
  // The channel stays masked while its registers change, so that no transfer starts with half an
  // address or count.
  machine.Out8(kDmaMaskPort, kDmaMaskChannel1);
  // The flip-flop selects the low or high byte of the 16-bit registers; once cleared, the low byte
  // comes first, as written below.
  machine.Out8(kDmaFlipFlopPort, 0x05);  // any value clears the flip-flop
  machine.Out8(kDmaModePort, kDmaModeChannel1Output);
  machine.Out8(kDmaAddressPort, static_cast<uint8_t>(address));
  machine.Out8(kDmaAddressPort, static_cast<uint8_t>(address >> 8));
  machine.Out8(kDmaPagePort, page);
  // The controller and the DSP both take a length less one: 2048 bytes are written as 7FFh.
  const uint16_t count = static_cast<uint16_t>(dma_length - 1);
  machine.Out8(kDmaCountPort, static_cast<uint8_t>(count));
  machine.Out8(kDmaCountPort, static_cast<uint8_t>(count >> 8));
  machine.Out8(kDmaMaskPort, kDmaUnmaskChannel1);
  const uint16_t length = static_cast<uint16_t>(block_length - 1);
  return DspWrite(kDspSingleCycleOutput) && DspWrite(static_cast<uint8_t>(length)) &&
         DspWrite(static_cast<uint8_t>(length >> 8));
}

}  // namespace sound
