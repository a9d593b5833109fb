// The sound of the SDL host: the bytes the card plays, 8-bit unsigned mono
// at the card's rate, to an audio device through a short queue. The queue
// is started with silence up to its length, so that the blocks the card
// delivers a retrace ahead never run dry; when it has grown past its length
// and a half (the host was busy and caught up), the surplus of the new block
// is dropped, so the sound never drifts behind the picture. An empty queue
// plays silence, as does a card that is not playing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace host {

class AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens SDL's audio; none when it cannot (`error` says why). The device
  // itself opens at the first block, at its rate.
  static std::unique_ptr<AudioOutput> Open(uint32_t queue_ms, std::string* error);
  virtual ~AudioOutput() = default;

  // A block the card played, due to be heard at `due` (the wall-clock time
  // of its first byte's virtual time). False when the device cannot be
  // opened at this rate (`error` says why).
  virtual bool Play(std::span<const uint8_t> bytes, uint32_t rate, Clock::time_point due,
                    std::string* error) = 0;

  // How far the sound lagged behind the picture, the least and the most of
  // its means over each second of sound so far: the time a block starts to
  // be heard less the time its first byte was due.
  virtual std::chrono::nanoseconds least_lag() const = 0;
  virtual std::chrono::nanoseconds most_lag() const = 0;
};

}  // namespace host
