// The model PC that the program runs on: virtual clock, timed events, the I/O
// port bus, the interrupt flag and vector table with delivery through the
// interrupt controller, conventional memory with the program's heap, and the
// devices and services the program reaches.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dma.h"
#include "platform/dos.h"
#include "platform/event_queue.h"
#include "platform/game_port.h"
#include "platform/heap.h"
#include "platform/keyboard_bios.h"
#include "platform/keyboard_controller.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/sound_blaster.h"
#include "platform/vectors.h"
#include "platform/vga.h"
#include "platform/video_bios.h"

namespace platform {

struct MachineSettings {
  std::filesystem::path folder = ".";  // the current folder of the program
  // The files DOS works on; none: the real files of `folder`.
  std::shared_ptr<FileSystem> files;
  std::string program_path = "INTRO.EXE";
  std::vector<std::string> parameters;
  uint32_t heap_kb = 512;
  uint8_t start_mode = VideoBios::kTextMode;  // the video mode the program finds
  // Where the memory and display memory come from and go back to (see
  // zeroed_block.h); none: fresh from the system.
  std::shared_ptr<BlockPool> blocks;
};

class Machine {
 public:
  explicit Machine(const MachineSettings& settings);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Time.
  VirtualTime now() const { return now_; }
  // Runs every event up to `when` in time order, delivering interrupts as
  // they are raised, and leaves the clock at `when`.
  void AdvanceTo(VirtualTime when);
  void Schedule(VirtualTime when, EventQueue::Action action) {
    events_.Schedule(when, std::move(action));
  }

  // Ports. Every access is a point at which pending interrupts are taken.
  uint8_t In8(uint16_t port);
  void Out8(uint16_t port, uint8_t value);
  // A 16-bit write: the low byte to the port, the high byte to the next one.
  void Out16(uint16_t port, uint16_t value);

  // The interrupt flag.
  void Cli() { interrupts_enabled_ = false; }
  void Sti();
  bool interrupts_enabled() const { return interrupts_enabled_; }

  // The vector table.
  InterruptVectors& vectors() { return vectors_; }
  // A device raises an interrupt line.
  void RaiseIrq(uint8_t irq);

  // The host's request to end the run (a signal it received): `flag` is
  // looked at wherever interrupts are taken, whether or not they are
  // enabled; once it is non-zero, `stop` runs there, once, with its value.
  void WatchHostStop(const volatile std::sig_atomic_t* flag, std::function<void(int)> stop) {
    host_stop_flag_ = flag;
    host_stop_ = std::move(stop);
  }

  // The BIOS data area's timer tick count at 0040:006C.
  uint32_t BiosTickCount() const { return memory_.Read16(0x46C) | (memory_.Read16(0x46E) << 16); }

  PortBus& bus() { return bus_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  ConventionalMemory& memory() { return memory_; }
  Heap& heap() { return heap_; }
  VideoBios& video_bios() { return video_bios_; }
  const VideoBios& video_bios() const { return video_bios_; }
  Dos& dos() { return dos_; }
  KeyboardController& keyboard() { return keyboard_; }
  KeyboardBios& keyboard_bios() { return keyboard_bios_; }
  GamePort& game_port() { return game_port_; }
  MouseDriver& mouse() { return mouse_; }
  Dma& dma() { return dma_; }
  // Absent until placed (SoundBlaster::Place).
  SoundBlaster& sound_blaster() { return sound_blaster_; }
  const SoundBlaster& sound_blaster() const { return sound_blaster_; }

 private:
  void InstallDefaultHandlers();
  void ScheduleRetrace(VirtualTime after);
  // Called at every port access, so the usual case (no line raised, no stop
  // asked for) costs two loads.
  void DeliverInterrupts() {
    if (pic_.requests() == 0 && !(host_stop_flag_ && *host_stop_flag_ != 0)) return;
    TakeInterrupts();
  }
  void TakeInterrupts();
  void TakeHostStop();

  VirtualTime now_ = 0;
  EventQueue events_;
  PortBus bus_;
  Pic pic_;
  ConventionalMemory memory_;
  Heap heap_;
  Vga vga_;
  Pit pit_;
  VideoBios video_bios_;
  InterruptVectors vectors_;
  Dos dos_;
  KeyboardController keyboard_{*this};
  KeyboardBios keyboard_bios_{*this};
  GamePort game_port_{*this};
  MouseDriver mouse_;
  Dma dma_;
  SoundBlaster sound_blaster_;
  bool interrupts_enabled_ = true;
  const volatile std::sig_atomic_t* host_stop_flag_ = nullptr;
  std::function<void(int)> host_stop_;
};

}  // namespace platform
