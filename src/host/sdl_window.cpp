/*
 * Shows 320 x 200 RGB frames in an SDL window, or, built without INTRO_HAVE_SDL2, offers only an
 * Open that fails with a message. Open hands out a window only once Init has created the window,
 * its renderer and a streaming texture. Show then uploads and presents one frame at a time, and
 * Pump empties the event queue until it meets a quit.
 */
#include "host/window.h"

#ifdef INTRO_HAVE_SDL2

#include <SDL.h>

namespace host {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kScale = 3;

class SdlWindow : public Window {
 public:
  // Also runs when Init stopped halfway, as Open then drops the object; hence the null tests. The
  // texture belongs to the renderer and the renderer to the window, so they go in that order.
  ~SdlWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Init(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    // A 320 x 200 picture on a 4:3 screen: each pixel 1.2 times as tall as wide.
    window_ = SDL_CreateWindow("intro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * kScale, kHeight * kScale * 6 / 5, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      *error = SDL_GetError();
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      *error = SDL_GetError();
      return false;
    }
    // The logical size is 1920 x 1440, exactly 4:3, so SDL keeps the aspect with borders when the
    // window is resized.
    SDL_RenderSetLogicalSize(renderer_, kWidth * 6, kHeight * 6 * 6 / 5);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (!texture_) {
      *error = SDL_GetError();
      return false;
    }
    return true;
  }

  void Show(const std::vector<uint8_t>& rgb) override {
    // SDL_UpdateTexture reads 200 rows of 960 bytes, so a buffer of another size than 192000 is
    // ignored.
    if (rgb.size() != size_t{kWidth} * kHeight * 3) return;
    SDL_UpdateTexture(texture_, nullptr, rgb.data(), kWidth * 3);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool Pump() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return false;
    }
    return true;
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace

std::unique_ptr<Window> Window::Open(std::string* error) {
  auto window = std::make_unique<SdlWindow>();
  if (!window->Init(error)) return nullptr;
  return window;
}

}  // namespace host

#else

namespace host {

std::unique_ptr<Window> Window::Open(std::string* error) {
  *error = "this build has no SDL2";
  return nullptr;
}

}  // namespace host

#endif
