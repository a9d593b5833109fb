#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/sdl/display_loss.h"
#include "host/sdl/host_keys.h"
#include "host/sdl/letterbox.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/window.h"

namespace host {

namespace {

constexpr const char* kTitle = "Intro player";
// How often a wait for events looks (a key seen within this).
constexpr Uint32 kWaitPollMs = 10;

int64_t SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class SdlWindow : public Window {
 public:
  explicit SdlWindow(const WindowSettings& settings) : settings_(settings) {}
  ~SdlWindow() override {
    // Without its display there is no window left to take down: SDL would
    // only talk to a connection that is gone.
    if (display_.lost()) return;
    display_.Release();
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | joystick_subsystems_);
  }

  bool Init(std::string* error) {
    // The window surface as the window system's own shared-memory image:
    // SDL would otherwise put an OpenGL renderer behind it, which under a
    // software OpenGL costs tens of milliseconds at start and tens of MiB,
    // to scale a picture that is drawn at its window size anyway.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // The player takes keys, never text, so the X input method's table of
    // compose sequences is of no use; reading it costs about 14 ms of CPU
    // before the first picture. (A table the person names is kept.)
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (!InitVideo(error)) return false;
    int width = 0, height = 0;
    WindowSize(static_cast<int>(settings_.scale), settings_.four_by_three, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
      *error = SDL_GetError();
      return false;
    }
    display_.Watch(window_);
    SDL_SetWindowMinimumSize(window_, 320, 200);
    SDL_StopTextInput();  // keys only: no text events, no input method
    return true;
  }

  // SDL's video on the display the environment names. Left to itself, SDL
  // falls back to its offscreen or dummy driver when no display answers,
  // and the run would play into nothing; those drivers are taken only when
  // SDL_VIDEODRIVER names them.
  static bool InitVideo(std::string* error) {
    const std::string displays = NamedDisplays();
    if (!std::getenv("SDL_VIDEODRIVER")) {
      if (displays.empty()) {
        *error = "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
      }
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, DisplayDrivers().c_str(), SDL_HINT_DEFAULT);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      *error = "cannot open the display " + displays + " (" + SDL_GetError() + ")";
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string used = driver ? driver : "";
    if (!std::getenv("SDL_VIDEODRIVER") && (used == "offscreen" || used == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      *error = "cannot open the display " + displays + " (SDL offered its " + used + " driver)";
      return false;
    }
    return true;
  }

  // "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0", as far as they are set.
  static std::string NamedDisplays() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      if (!value || !*value) continue;
      if (!names.empty()) names += ' ';
      names += std::string(name) + "=" + value;
    }
    return names;
  }

  // The video drivers of the displays named, in SDL's own order (X11 first).
  static std::string DisplayDrivers() {
    std::string drivers;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x && *x) drivers = "x11";
    if (wayland && *wayland) drivers += drivers.empty() ? "wayland" : ",wayland";
    return drivers;
  }

  void Show(const media::IndexedPicture& picture) override {
    if (display_.lost()) return;
    const bool same_shape = picture.width == width_ && picture.height == height_ &&
                            picture.pixels.size() == pixels_.size();
    const bool same_palette = std::equal(picture.palette.begin(), picture.palette.end(),
                                         palette_.begin(), palette_.end());
    // Only the rows that changed are drawn again (a mouth, an eye), unless
    // the shape or the colours changed.
    int first = 0, end = picture.height;
    if (same_shape && same_palette) {
      first = picture.height;
      end = 0;
      for (int row = 0; row < picture.height; ++row) {
        const size_t at = size_t(row) * picture.width;
        if (std::memcmp(picture.pixels.data() + at, pixels_.data() + at, picture.width) == 0)
          continue;
        first = std::min(first, row);
        end = row + 1;
      }
      if (end == 0) return;
    }
    if (!same_shape) layout_changed_ = true;
    width_ = picture.width;
    height_ = picture.height;
    pixels_.assign(picture.pixels.begin(), picture.pixels.end());
    if (!same_palette) {
      palette_.assign(picture.palette.begin(), picture.palette.end());
      palette_changed_ = true;
    }
    Draw(first, end);
    if (first_show_ == 0) first_show_ = SteadyNow();
  }

  void Pump(WindowListener& listener) override { PumpEvents(listener); }

  // Looks for events every few milliseconds rather than in
  // SDL_WaitEventTimeout: while SDL waits, every event it takes in wakes the
  // wait through a second connection to the X server, and when that message
  // reaches the server after the window was destroyed on the first
  // connection, the server's error ends the process at SDL's shutdown.
  void WaitEvents(WindowListener& listener, int timeout_ms) override {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeout_ms, 0));
    while (!PumpEvents(listener) && !display_.lost() && SDL_GetTicks64() < end)
      SDL_Delay(kWaitPollMs);
  }

  void SetTitle(const std::string& title) override {
    if (!display_.lost()) SDL_SetWindowTitle(window_, title.c_str());
  }
  int64_t first_show_time() const override { return first_show_; }
  bool has_joystick() const override { return joystick_ || controller_; }
  JoystickState joystick() const override { return joystick_state_; }
  bool display_lost() const override { return display_.lost(); }

 private:
  // Handles the events that are waiting; whether there were any.
  bool PumpEvents(WindowListener& listener) {
    SDL_Event event;
    bool any = false;
    while (!display_.lost() && SDL_PollEvent(&event)) {
      Handle(event, listener);
      any = true;
    }
    if (joystick_ || controller_) ReadJoystick();
    return any;
  }

  void Handle(const SDL_Event& event, WindowListener& listener) {
    switch (event.type) {
      case SDL_QUIT:
        listener.OnClose();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            event.window.event == SDL_WINDOWEVENT_LEAVE)
          host_keys_.TakenAway();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout_changed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          whole_window_ = true;
          Draw(0, height_);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(event.key, listener);
        break;
      case SDL_MOUSEMOTION:
        MousePosition(event.motion.x, event.motion.y, MouseButtons(event.motion.state), listener);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        MousePosition(event.button.x, event.button.y,
                      MouseButtons(SDL_GetMouseState(nullptr, nullptr)), listener);
        break;
      default:
        break;
    }
  }

  static uint8_t MouseButtons(Uint32 state) {
    return static_cast<uint8_t>(((state & SDL_BUTTON_LMASK) ? 1 : 0) |
                                ((state & SDL_BUTTON_RMASK) ? 2 : 0));
  }

  void MousePosition(int x, int y, uint8_t buttons, WindowListener& listener) {
    if (area_.width <= 0 || area_.height <= 0) return;
    const PicturePlace place = PlaceOnPicture(area_, x, y);
    listener.OnMouse(place.x, place.y, buttons);
  }

  void HandleKey(const SDL_KeyboardEvent& key, WindowListener& listener) {
    const bool focused = SDL_GetKeyboardFocus() == window_;
    const HostKeys::Result result =
        host_keys_.Key(key.keysym.scancode, key.type == SDL_KEYDOWN, key.repeat != 0,
                       (key.keysym.mod & KMOD_ALT) != 0, focused);
    if (result.action == HostAction::kToggleFullscreen) ToggleFullscreen();
    if (result.action == HostAction::kScreenshot) listener.OnScreenshot();
    for (const KeyChange& change : result.keys) {
      const auto set1 = Set1CodeOf(change.code);
      listener.OnKey(set1 ? set1->make : 0, set1 && set1->extended, change.pressed);
    }
  }

  void ToggleFullscreen() {
    const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    layout_changed_ = true;
  }

  void OpenJoystick() override {
    if (joystick_subsystems_) return;
    joystick_subsystems_ = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(joystick_subsystems_) != 0) {
      joystick_subsystems_ = 0;
      return;
    }
    if (SDL_NumJoysticks() < 1) return;
    if (SDL_IsGameController(0))
      controller_ = SDL_GameControllerOpen(0);
    else
      joystick_ = SDL_JoystickOpen(0);
  }

  void ReadJoystick() {
    JoystickState& s = joystick_state_;
    if (controller_) {
      static constexpr SDL_GameControllerAxis kAxes[] = {
          SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
          SDL_CONTROLLER_AXIS_RIGHTY};
      static constexpr SDL_GameControllerButton kButtons[] = {
          SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
          SDL_CONTROLLER_BUTTON_Y};
      for (int i = 0; i < 4; ++i) {
        s.axes[i] = SDL_GameControllerGetAxis(controller_, kAxes[i]);
        s.buttons[i] = SDL_GameControllerGetButton(controller_, kButtons[i]);
      }
      return;
    }
    for (int i = 0; i < 4; ++i) {
      s.axes[i] = i < SDL_JoystickNumAxes(joystick_) ? SDL_JoystickGetAxis(joystick_, i) : 0;
      s.buttons[i] = i < SDL_JoystickNumButtons(joystick_) && SDL_JoystickGetButton(joystick_, i);
    }
  }

  // Scales the kept picture's rows [first_row, end_row) into the window
  // surface (all of them after a change of layout or colours): each window
  // row from its picture row through a column table; a window row that
  // repeats the one above is copied.
  void Draw(int first_row, int end_row) {
    if (pixels_.empty()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) {
      surface_ = surface;
      surface_width_ = surface->w;
      surface_height_ = surface->h;
      layout_changed_ = true;
      palette_changed_ = true;
    }
    if (surface->format->BytesPerPixel != 4) return;
    if (palette_changed_ || layout_changed_) {
      first_row = 0;
      end_row = height_;
    }
    if (palette_changed_) MapPalette(surface);
    if (layout_changed_) Layout(surface);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    int previous_row = -1, top = area_.height, bottom = 0;
    const uint32_t* previous = nullptr;
    for (int y = 0; y < area_.height; ++y) {
      const int row = static_cast<int>(int64_t{y} * height_ / area_.height);
      if (row < first_row || row >= end_row) continue;
      auto* out =
          reinterpret_cast<uint32_t*>(base + size_t(area_.y + y) * surface->pitch) + area_.x;
      if (row == previous_row) {
        std::memcpy(out, previous, size_t(area_.width) * 4);
      } else {
        const uint8_t* in = pixels_.data() + size_t(row) * width_;
        for (int x = 0; x < area_.width; ++x) out[x] = colours_[in[columns_[x]]];
      }
      previous_row = row;
      previous = out;
      top = std::min(top, y);
      bottom = y + 1;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole_window_) {
      SDL_UpdateWindowSurface(window_);
      whole_window_ = false;
    } else if (bottom > top) {
      const SDL_Rect rect{area_.x, area_.y + top, area_.width, bottom - top};
      SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
  }

  void MapPalette(SDL_Surface* surface) {
    colours_.fill(SDL_MapRGB(surface->format, 0, 0, 0));
    for (size_t i = 0; i < palette_.size() && i < colours_.size(); ++i) {
      colours_[i] = SDL_MapRGB(surface->format, palette_[i][0], palette_[i][1], palette_[i][2]);
    }
    palette_changed_ = false;
  }

  void Layout(SDL_Surface* surface) {
    area_ = PictureArea(surface->w, surface->h, width_, height_, settings_.four_by_three,
                        settings_.integer_scaling);
    // The area stays inside the surface even when the picture cannot fit.
    area_.x = std::max(area_.x, 0);
    area_.y = std::max(area_.y, 0);
    area_.width = std::min(area_.width, surface->w - area_.x);
    area_.height = std::min(area_.height, surface->h - area_.y);
    columns_.resize(size_t(std::max(area_.width, 0)));
    for (int x = 0; x < area_.width; ++x) columns_[x] = int64_t{x} * width_ / area_.width;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    whole_window_ = true;
    layout_changed_ = false;
  }

  WindowSettings settings_;
  DisplayLossWatch display_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  Uint32 joystick_subsystems_ = 0;
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  JoystickState joystick_state_;
  HostKeys host_keys_;

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<png::Rgb> palette_;
  std::array<uint32_t, 256> colours_{};
  bool palette_changed_ = true;
  bool layout_changed_ = true;
  bool whole_window_ = true;
  Rect area_;
  std::vector<int> columns_;
  int64_t first_show_ = 0;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
  auto window = std::make_unique<SdlWindow>(settings);
  if (!window->Init(error)) return nullptr;
  return window;
}

}  // namespace host
