// The VGA card: two 64 KiB display pages behind the frame window at A000h,
// the page-select registers of the two supported card families (port 3CDh and
// sequencer register 0Eh), the CRTC start address, the DAC and the input
// status register with the timing of a 70.086 Hz mode 13h frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "platform/port_bus.h"
#include "platform/zeroed_block.h"

namespace platform {

struct DacColour {
  uint8_t red = 0, green = 0, blue = 0;  // 6-bit values
  bool operator==(const DacColour&) const = default;
};

class Vga : public PortDevice {
 public:
  static constexpr uint32_t kPageSize = 0x10000;
  static constexpr uint32_t kPageCount = 2;
  static constexpr uint32_t kFrameBytes = 64000;

  static constexpr uint16_t kDacReadIndex = 0x3C7;
  static constexpr uint16_t kDacWriteIndex = 0x3C8;
  static constexpr uint16_t kDacData = 0x3C9;
  static constexpr uint16_t kSequencerIndex = 0x3C4;
  static constexpr uint16_t kSequencerData = 0x3C5;
  static constexpr uint16_t kSegmentSelect = 0x3CD;
  static constexpr uint16_t kCrtcIndex = 0x3D4;
  static constexpr uint16_t kCrtcData = 0x3D5;
  static constexpr uint16_t kInputStatus = 0x3DA;

  static constexpr uint8_t kStatusBlank = 0x01;
  static constexpr uint8_t kStatusRetrace = 0x08;

  // Frame timing: a 25.175 MHz dot clock, 800 dots a line, 449 lines a frame.
  static constexpr uint64_t kDotsPerLine = 800;
  static constexpr uint64_t kLinesPerFrame = 449;
  static constexpr uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
  static constexpr uint64_t kVisibleDots = 640;
  static constexpr uint64_t kVisibleLines = 400;
  static constexpr uint64_t kRetraceStartLine = 412;
  static constexpr uint64_t kRetraceEndLine = 414;

  // `advance` moves the machine's clock forward to a given time (running the
  // events on the way); `now` reads it.
  Vga(std::function<VirtualTime()> now, std::function<void(VirtualTime)> advance,
      std::shared_ptr<BlockPool> pool = nullptr);

  void Attach(PortBus& bus);
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;

  // The 64 KiB that the frame window at A000h writes into.
  std::span<uint8_t> FrameWindow() { return Page(write_page_); }
  std::span<uint8_t> Page(uint32_t page) {
    memory_.MarkWritten((page % kPageCount) * kPageSize, kPageSize);
    return {memory_.data() + (page % kPageCount) * kPageSize, kPageSize};
  }
  std::span<const uint8_t> Page(uint32_t page) const {
    return {memory_.data() + (page % kPageCount) * kPageSize, kPageSize};
  }
  uint32_t write_page() const { return write_page_; }
  // The page the card shows now (from the start address latched at the last
  // retrace start).
  uint32_t visible_page() const { return (uint32_t{latched_start_} * 4 / kPageSize) % kPageCount; }
  uint16_t latched_start() const { return latched_start_; }
  uint16_t crtc_start() const;

  // The image the card shows now: the 64000 bytes from the latched start, each
  // through the DAC.
  void VisibleImage(std::array<uint8_t, kFrameBytes>& indices) const;
  const std::array<DacColour, 256>& dac() const { return dac_; }
  std::array<DacColour, 256>& dac() { return dac_; }

  // Zeros the pages handed out since the last clear; the others still are.
  void ClearDisplayMemory() { memory_.ClearWritten(); }

  // Number of retrace starts since power-on (the first one is 1).
  uint64_t retrace_count() const { return retrace_count_; }
  // Called at every vertical retrace start, after the start address is latched.
  void SetRetraceObserver(std::function<void(uint64_t count, VirtualTime when)> observer) {
    retrace_observer_ = std::move(observer);
  }
  // The time of the first retrace start after `after`.
  static VirtualTime NextRetraceStart(VirtualTime after);
  // Called by the machine when the clock reaches a retrace start.
  void OnRetraceStart(VirtualTime when);

  uint8_t StatusAt(VirtualTime t) const;
  static VirtualTime DotToTime(uint64_t dot) { return dot * 40000 / 1007; }
  static uint64_t TimeToDot(VirtualTime t);

  // The beam's course through a frame as runs of dots over which the status
  // register reads the same: two runs a visible line (picture, then the
  // horizontal blank), then the blank lines before, during and after the
  // vertical retrace. Each run ends at the next edge of the beam.
  struct StatusRun {
    uint32_t end;  // the dot in the frame where the next run starts
    uint8_t status;
  };
  static constexpr size_t kRunsPerFrame = 2 * kVisibleLines + 3;

 private:
  // Points the cursor at the run that holds `t`: one step from the run the
  // last poll ended, where a busy wait's next poll lands, otherwise found
  // from the time.
  void SeekStatusRun(VirtualTime t);
  void LocateStatusRun(VirtualTime t);

  std::function<VirtualTime()> now_;
  std::function<void(VirtualTime)> advance_;
  ZeroedBlock memory_;
  uint32_t write_page_ = 0;

  uint8_t sequencer_index_ = 0;
  std::array<uint8_t, 256> sequencer_{};
  uint8_t crtc_index_ = 0;
  std::array<uint8_t, 256> crtc_{};
  uint16_t latched_start_ = 0;

  std::array<DacColour, 256> dac_{};
  uint8_t dac_write_index_ = 0;
  uint8_t dac_read_index_ = 0;
  uint8_t dac_write_phase_ = 0;
  uint8_t dac_read_phase_ = 0;
  DacColour dac_pending_{};

  // The run the last poll read: its frame, its index, and its span in time.
  uint64_t run_frame_ = 0;
  size_t run_index_ = 0;
  VirtualTime run_start_ = 0;
  VirtualTime run_end_ = 0;

  uint64_t retrace_count_ = 0;
  std::function<void(uint64_t, VirtualTime)> retrace_observer_;
};

}  // namespace platform
