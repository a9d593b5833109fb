// The window of the SDL host: shows the visible image, scaled with the
// 4:3 aspect of a VGA monitor, and reports when the person closes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class Window {
 public:
  // Opens the window; none when SDL cannot open a display (`error` says why).
  static std::unique_ptr<Window> Open(std::string* error);
  virtual ~Window() = default;

  // Shows a 320 x 200 RGB image.
  virtual void Show(const std::vector<uint8_t>& rgb) = 0;
  // Handles the window's events; false once the person has closed it.
  virtual bool Pump() = 0;
};

// Thrown from inside the run when the window was closed: the run stops there.
struct WindowClosed {};

}  // namespace host
