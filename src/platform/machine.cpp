#include "platform/machine.h"

#include "platform/host_file_system.h"

namespace platform {

Machine::Machine(const MachineSettings& settings)
    : memory_(settings.blocks),
      heap_(settings.heap_kb),
      vga_([this] { return now_; }, [this](VirtualTime t) { AdvanceTo(t); }, settings.blocks),
      pit_([this] { return now_; },
           [this](VirtualTime t, std::function<void()> a) { Schedule(t, std::move(a)); },
           [this] { RaiseIrq(0); }),
      video_bios_(vga_, memory_),
      dos_(settings.files ? settings.files : std::make_shared<HostFileSystem>(settings.folder),
           settings.program_path, settings.parameters, video_bios_, vectors_),
      dma_(memory_),
      sound_blaster_(
          {[this] { return now_; },
           [this](VirtualTime t, std::function<void()> a) { Schedule(t, std::move(a)); },
           [this](VirtualTime t) { AdvanceTo(t); }, [this](uint8_t irq) { RaiseIrq(irq); }},
          dma_, bus_) {
  pic_.Attach(bus_);
  vga_.Attach(bus_);
  pit_.Attach(bus_);
  keyboard_.Attach(bus_);
  game_port_.Attach(bus_);
  keyboard_bios_.Start();
  dma_.Attach(bus_);
  video_bios_.SetMode(settings.start_mode);
  InstallDefaultHandlers();
  pit_.Start();
  ScheduleRetrace(0);
}

void Machine::InstallDefaultHandlers() {
  // BIOS timer tick: count it in the data area and end the interrupt.
  vectors_.Set(Pic::kVectorBase + 0, [this] {
    memory_.Write16(0x46C, static_cast<uint16_t>(memory_.Read16(0x46C) + 1));
    if (memory_.Read16(0x46C) == 0) memory_.Write16(0x46E, memory_.Read16(0x46E) + 1);
    Out8(Pic::kCommandPort, 0x20);
  });
  // BIOS keyboard: the key buffer and the shift flags.
  vectors_.Set(Pic::kVectorBase + KeyboardController::kIrq, [this] { keyboard_bios_.Handler(); });
  // Any other line without a handler of its own: just end the interrupt.
  for (uint8_t irq = 2; irq < 8; ++irq) {
    vectors_.Set(Pic::kVectorBase + irq, [this] { Out8(Pic::kCommandPort, 0x20); });
  }
}

void Machine::ScheduleRetrace(VirtualTime after) {
  const VirtualTime when = Vga::NextRetraceStart(after);
  Schedule(when, [this, when] {
    vga_.OnRetraceStart(when);
    ScheduleRetrace(when);
  });
}

void Machine::AdvanceTo(VirtualTime when) {
  while (events_.NextTime() <= when) {
    const VirtualTime t = events_.NextTime();
    if (t > now_) now_ = t;
    EventQueue::Action action = events_.PopNext();
    action();
    DeliverInterrupts();
  }
  if (when > now_) now_ = when;
  DeliverInterrupts();
}

void Machine::RaiseIrq(uint8_t irq) {
  pic_.Request(irq);
  DeliverInterrupts();
}

void Machine::Sti() {
  interrupts_enabled_ = true;
  DeliverInterrupts();
}

void Machine::TakeHostStop() {
  const int value = *host_stop_flag_;
  host_stop_flag_ = nullptr;
  const std::function<void(int)> stop = std::move(host_stop_);
  if (stop) stop(value);
}

void Machine::TakeInterrupts() {
  if (host_stop_flag_ && *host_stop_flag_ != 0) [[unlikely]]
    TakeHostStop();
  // As the CPU does: take the line, clear the interrupt flag for the
  // handler, restore it on return. A handler that sets the flag again lets
  // higher lines in while it runs.
  while (interrupts_enabled_) {
    const auto irq = pic_.Deliverable();
    if (!irq) return;
    pic_.Acknowledge(*irq);
    interrupts_enabled_ = false;
    const InterruptHandler handler = vectors_.Get(Pic::kVectorBase + *irq);
    if (handler) handler();
    interrupts_enabled_ = true;
  }
}

uint8_t Machine::In8(uint16_t port) {
  const uint8_t value = bus_.In8(port);
  DeliverInterrupts();
  return value;
}

void Machine::Out8(uint16_t port, uint8_t value) {
  bus_.Out8(port, value);
  DeliverInterrupts();
}

void Machine::Out16(uint16_t port, uint16_t value) {
  bus_.Out8(port, static_cast<uint8_t>(value));
  bus_.Out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  DeliverInterrupts();
}

}  // namespace platform
