/*
 * Plays 8-bit mono sound through SDL's queue, holding the queue near a length given in
 * milliseconds. Open only starts the audio subsystem; the device is opened by the first Play,
 * which brings the rate, and again whenever the rate changes. Play pads an empty queue, trims an
 * overfull one, records how late the block will be heard, then queues it. Without INTRO_HAVE_SDL2,
 * Open just reports an error.
 */
#include "host/audio_output.h"

#ifdef INTRO_HAVE_SDL2

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace host {

namespace {

// The midpoint of unsigned 8-bit samples; zeros would be a full negative swing.
constexpr uint8_t kSilence = 0x80;

class SdlAudio : public AudioOutput {
 public:
  explicit SdlAudio(uint32_t queue_ms) : queue_ms_(queue_ms) {}
  ~SdlAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Init(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    return true;
  }

  bool Play(std::span<const uint8_t> bytes, uint32_t rate, Clock::time_point due,
            std::string* error) override {
    if (bytes.empty() || rate == 0) return true;
    if (rate != rate_ && !OpenDevice(rate, error)) return false;
    // One byte is one sample, so bytes and time convert by the rate alone: 100 ms at 8000 Hz is
    // 800 bytes.
    const size_t target = size_t{queue_ms_} * rate / 1000;
    size_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued == 0) {
      // Started, or run dry: silence up to the queue's length first.
      const std::vector<uint8_t> silence(target > bytes.size() ? target - bytes.size() : 0,
                                         kSilence);
      if (!silence.empty()) SDL_QueueAudio(device_, silence.data(), silence.size());
      queued = silence.size();
    }
    const size_t limit = target + target / 2;
    // Up to half a target over is tolerated, then the block's start is cut to return to the
    // target. With target 800 and limit 1200, 600 queued plus 700 new is 1300: 500 go, 200 stay.
    // If the queue alone exceeds the target, the block may vanish whole.
    if (queued + bytes.size() > limit) {
      const size_t surplus = std::min(bytes.size(), queued + bytes.size() - target);
      bytes = bytes.subspan(surplus);
    }
    const auto heard =
        Clock::now() + std::chrono::nanoseconds(uint64_t{queued} * 1'000'000'000 / rate);
    // Positive when the block is heard after it was due.
    Record(heard - due);
    if (!bytes.empty()) SDL_QueueAudio(device_, bytes.data(), static_cast<Uint32>(bytes.size()));
    return true;
  }

  std::chrono::nanoseconds least_lag() const override { return least_; }
  std::chrono::nanoseconds most_lag() const override { return most_; }

 private:
  bool OpenDevice(uint32_t rate, std::string* error) {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = 512;
    // No changes allowed: SDL converts to what the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!device_) {
      *error = SDL_GetError();
      // Matches no playable rate, so the next Play tries to open the device again.
      rate_ = 0;
      return false;
    }
    rate_ = rate;
    // SDL opens devices paused; nothing would leave the queue without this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Record(std::chrono::nanoseconds lag) {
    // The first lag sets both bounds, as the initial zeros are not measurements.
    if (!recorded_ || lag < least_) least_ = lag;
    if (!recorded_ || lag > most_) most_ = lag;
    recorded_ = true;
  }

  uint32_t queue_ms_;
  SDL_AudioDeviceID device_ = 0;
  uint32_t rate_ = 0;
  bool recorded_ = false;
  std::chrono::nanoseconds least_{0}, most_{0};
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(uint32_t queue_ms, std::string* error) {
  auto audio = std::make_unique<SdlAudio>(queue_ms);
  if (!audio->Init(error)) return nullptr;
  return audio;
}

}  // namespace host

#else

namespace host {

std::unique_ptr<AudioOutput> AudioOutput::Open(uint32_t, std::string* error) {
  *error = "this build has no SDL2";
  return nullptr;
}

}  // namespace host

#endif
