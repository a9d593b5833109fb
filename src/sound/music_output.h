// The music output: the four channels mixed in software into blocks of mono
// unsigned 8-bit samples, handed to the Sound Blaster by DMA. The card's
// interrupt starts the card on the next block and mixes the one after it;
// one block (1/50 s) is also the sequencer's tick. Output exists only for
// `SoundDevice` 2 and 3.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/vectors.h"
#include "runtime/shutdown.h"

namespace runtime {
class Runtime;
}

namespace sound {

class MusicLoader;
class Sequencer;
class SoundBlasterPorts;

inline constexpr uint8_t kBlocksPerSecond = 50;
inline constexpr uint8_t kBlocksInBuffer = 3;
inline constexpr uint16_t kMixBufferSpare = 100;
inline constexpr uint32_t kProbeBytes = 32768;

// The rate that the card's time constant gives for rate code x 1024 Hz.
constexpr uint16_t OutputRateOf(uint16_t rate_code) {
  return static_cast<uint16_t>(1000000u / (1000000u / (rate_code * 1024u)));
}
constexpr uint16_t BlockLengthOf(uint16_t rate) {
  return static_cast<uint16_t>((rate + kBlocksPerSecond / 2) / kBlocksPerSecond);
}
static_assert(OutputRateOf(16) == 16393 && BlockLengthOf(16393) == 328);
static_assert(OutputRateOf(8) == 8196 && BlockLengthOf(8196) == 164);

class MusicOutput {
 public:
  MusicOutput(runtime::Runtime& runtime, SoundBlasterPorts& dsp, Sequencer& sequencer,
              MusicLoader& loader)
      : runtime_(runtime), dsp_(dsp), sequencer_(sequencer), loader_(loader) {}

  void InitMusic();
  void MusicShutdown();
  void StartMusicOutput();
  void StopMusicOutput();
  void FreeMusic();
  void MusicInterrupt();
  void MixBlock();

  uint8_t MasterVolume = 0;
  uint16_t OutputRate = 0;  // 0 while the output is not running
  uint16_t BlockLength = 0;
  platform::FarPointer MixBuffer{};
  uint16_t MixPosition = 0;
  uint16_t BufferLength = 0;
  uint16_t BufferEnd = 0;
  uint16_t DmaPage = 0;
  uint16_t DmaAddress = 0;

 private:
  void PlaceMixBuffer();
  bool SbIrqServed();
  // Gives back the line, the vector and the DMA channel after a start that
  // the card refused half-way.
  void AbandonStart(const char* why);
  void Report(const char* why);

  runtime::Runtime& runtime_;
  SoundBlasterPorts& dsp_;
  Sequencer& sequencer_;
  MusicLoader& loader_;
  runtime::ShutdownProcedure saved_shutdown_;
  platform::InterruptHandler saved_vector_;
  bool vector_taken_ = false;
  bool write_failure_reported_ = false;
};

}  // namespace sound
