// The lowest layer of the music output: the ports of the Sound Blaster's
// DSP, its reset, command writes, the sample rate, and DMA channel 1
// programmed for an auto-initialising transfer of the mix buffer.
#pragma once

#include <cstdint>

namespace runtime {
class Runtime;
}

namespace sound {

inline constexpr uint8_t kDspSingleCycleOutput = 0x14;
inline constexpr uint8_t kDspSetTimeConstant = 0x40;
inline constexpr uint8_t kDspHaltDma = 0xD0;
inline constexpr uint8_t kDspSpeakerOn = 0xD1;
inline constexpr uint8_t kDspResetAnswer = 0xAA;

inline constexpr uint16_t kDmaAddressPort = 0x02;
inline constexpr uint16_t kDmaCountPort = 0x03;
inline constexpr uint16_t kDmaMaskPort = 0x0A;
inline constexpr uint16_t kDmaModePort = 0x0B;
inline constexpr uint16_t kDmaFlipFlopPort = 0x0C;
inline constexpr uint16_t kDmaPagePort = 0x83;
inline constexpr uint8_t kDmaMaskChannel1 = 0x05;
inline constexpr uint8_t kDmaUnmaskChannel1 = 0x01;
// Channel 1, memory to device, auto-initialise, address increasing, single mode.
inline constexpr uint8_t kDmaModeChannel1Output = 0x59;

class SoundBlasterPorts {
 public:
  static constexpr uint16_t kResetPolls = 500;
  // A card that never clears its busy bit: after this many polls the write
  // is given up, so that the program does not hang.
  static constexpr uint32_t kWritePolls = 65536;

  explicit SoundBlasterPorts(runtime::Runtime& runtime) : runtime_(runtime) {}

  void SetupSoundBlasterPorts();
  // The polls that were left when AAh came; 0 when the card did not answer.
  uint16_t DspReset();
  // False when the card stayed busy and the value was not written.
  bool DspWrite(uint8_t value);
  bool DspSetRate(uint16_t rate);
  bool StartDmaOutput(uint8_t page, uint16_t address, uint16_t dma_length, uint16_t block_length);

  uint16_t DspResetPort = 0;
  uint16_t DspReadPort = 0;
  uint16_t DspWritePort = 0;
  uint16_t DspStatusPort = 0;

 private:
  runtime::Runtime& runtime_;
};

}  // namespace sound
