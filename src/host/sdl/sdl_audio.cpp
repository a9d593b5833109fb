#include <SDL.h>

#include <vector>

#ifdef INTRO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "host/sdl/audio_output.h"
#include "host/sdl/audio_queue.h"

namespace host {

namespace {

constexpr uint8_t kSilence = 0x80;

#ifdef INTRO_HAVE_ALSA
// ALSA's library writes every step of a failed device search to standard
// error (eight lines where there is no sound card); SDL's own error, which
// the window reports in one line, says what matters.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Silences the audio libraries that SDL loads, at their source.
void QuietAudioLibraries() {
#ifdef INTRO_HAVE_ALSA
  snd_lib_error_set_handler(QuietAlsa);
#endif
}

class SdlAudio : public AudioOutput {
 public:
  explicit SdlAudio(uint32_t queue_ms) : queue_ms_(queue_ms) {}
  ~SdlAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Init(std::string* error) {
    QuietAudioLibraries();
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
    const size_t target = size_t{queue_ms_} * rate / 1000;
    size_t queued = SDL_GetQueuedAudioSize(device_);
    const QueuePlan plan = PlanBlock(queued, bytes.size(), target);
    if (plan.silence > 0) {
      const std::vector<uint8_t> silence(plan.silence, kSilence);
      SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size()));
      queued += silence.size();
    }
    bytes = bytes.subspan(plan.skip);
    const auto heard =
        Clock::now() + std::chrono::nanoseconds(uint64_t{queued} * 1'000'000'000 / rate);
    // The first byte kept is due later by the bytes dropped before it.
    const auto first_due =
        due + std::chrono::nanoseconds(uint64_t{plan.skip} * 1'000'000'000 / rate);
    Record(heard - first_due, bytes.size(), rate);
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
    // A device buffer of about 16 ms: the queue, not the buffer, is what
    // holds the sound ahead.
    wanted.samples = 64;
    while (wanted.samples < rate * 16 / 1000) wanted.samples *= 2;
    // No changes allowed: SDL converts to what the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!device_) {
      *error = SDL_GetError();
      rate_ = 0;
      return false;
    }
    rate_ = rate;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // The device takes the queue in whole buffers, so the lag of single
  // blocks jitters by a buffer; its mean over each second is what moves
  // when the sound drifts.
  void Record(std::chrono::nanoseconds lag, size_t bytes, uint32_t rate) {
    lag_sum_ += lag;
    ++lag_count_;
    window_bytes_ += bytes;
    if (window_bytes_ < rate) return;
    const std::chrono::nanoseconds mean = lag_sum_ / lag_count_;
    if (!recorded_ || mean < least_) least_ = mean;
    if (!recorded_ || mean > most_) most_ = mean;
    recorded_ = true;
    lag_sum_ = std::chrono::nanoseconds{0};
    lag_count_ = 0;
    window_bytes_ = 0;
  }

  uint32_t queue_ms_;
  SDL_AudioDeviceID device_ = 0;
  uint32_t rate_ = 0;
  bool recorded_ = false;
  std::chrono::nanoseconds lag_sum_{0};
  int64_t lag_count_ = 0;
  size_t window_bytes_ = 0;
  std::chrono::nanoseconds least_{0}, most_{0};
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(uint32_t queue_ms, std::string* error) {
  auto audio = std::make_unique<SdlAudio>(queue_ms);
  if (!audio->Init(error)) return nullptr;
  return audio;
}

}  // namespace host
