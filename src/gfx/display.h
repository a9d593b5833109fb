// The display surface: the mode 13h start, the display pages chosen by the
// card kind, and the two small services the drawing code shares.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace runtime {
class Runtime;
}

namespace gfx {

inline constexpr char kRunSwitch[] = "-RUN";

class Display {
 public:
  using PageOperation = void (Display::*)(uint8_t page);

  explicit Display(runtime::Runtime& runtime) : runtime_(runtime) {}

  // Chooses the page operations by the card kind and puts ShutdownGraphics
  // on the shutdown chain. A kind other than 0, 1 or 2 is single-page.
  void InitPageOperations();
  void RegisterShutdownGraphics();
  void StartVideo();

  void SetWritePage(uint8_t page) { (this->*set_write_page_)(page); }
  void SetVisiblePage(uint8_t page) { (this->*set_visible_page_)(page); }

  void TsengWritePage(uint8_t page);
  void TridentWritePage(uint8_t page);
  void CrtcVisiblePage(uint8_t page);
  void NoPageSwitch(uint8_t page);

  // Stores count bytes of value as count div 2 words and, for an odd count,
  // one byte more. The count is cut at the target's end.
  static void FillRun(std::span<uint8_t> target, uint16_t count, uint8_t value);
  // Returns after count - 1 starts of a vertical retrace (8-bit count: 0 gives 255).
  void WaitRetrace(uint8_t count);
  // The frame window at A000h: the 64 KiB of the page selected for writes.
  std::span<uint8_t> Screen();

  PageOperation write_page_operation() const { return set_write_page_; }
  PageOperation visible_page_operation() const { return set_visible_page_; }

 private:
  void ShutdownGraphics();

  runtime::Runtime& runtime_;
  PageOperation set_write_page_ = &Display::NoPageSwitch;
  PageOperation set_visible_page_ = &Display::NoPageSwitch;
  std::function<void()> saved_shutdown_;
};

}  // namespace gfx
