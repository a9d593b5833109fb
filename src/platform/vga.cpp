/*
 * Simulates the display card's registers and derives the beam's position from virtual time. A
 * compile-time table splits a frame into runs of constant status, and a cursor remembers the run
 * last polled, so a busy wait steps from edge to edge instead of searching anew. Port writes set
 * the write page, the palette and the CRTC start address; OnRetraceStart latches that address, and
 * VisibleImage reads from the latched copy. Status reads move the clock, so they have an effect
 * beyond their answer.
 */
#include "platform/vga.h"

#include <algorithm>

namespace platform {

namespace {
constexpr uint8_t kTridentBankRegister = 0x0E;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;

constexpr uint32_t LineDot(uint64_t line) {
  return static_cast<uint32_t>(line * Vga::kDotsPerLine);
}

constexpr std::array<Vga::StatusRun, Vga::kRunsPerFrame> MakeStatusRuns() {
  std::array<Vga::StatusRun, Vga::kRunsPerFrame> runs{};
  size_t k = 0;
  for (uint64_t line = 0; line < Vga::kVisibleLines; ++line) {
    runs[k++] = {static_cast<uint32_t>(LineDot(line) + Vga::kVisibleDots), 0};
    runs[k++] = {LineDot(line + 1), Vga::kStatusBlank};
  }
  runs[k++] = {LineDot(Vga::kRetraceStartLine), Vga::kStatusBlank};
  runs[k++] = {LineDot(Vga::kRetraceEndLine), Vga::kStatusBlank | Vga::kStatusRetrace};
  runs[k++] = {LineDot(Vga::kLinesPerFrame), Vga::kStatusBlank};
  return runs;
}
constexpr std::array<Vga::StatusRun, Vga::kRunsPerFrame> kStatusRuns = MakeStatusRuns();

// The run that holds a dot of the frame.
constexpr size_t StatusRunOf(uint64_t in_frame) {
  const uint64_t line = in_frame / Vga::kDotsPerLine;
  if (line < Vga::kVisibleLines)
    return 2 * line + (in_frame % Vga::kDotsPerLine >= Vga::kVisibleDots);
  if (line < Vga::kRetraceStartLine) return 2 * Vga::kVisibleLines;
  if (line < Vga::kRetraceEndLine) return 2 * Vga::kVisibleLines + 1;
  return 2 * Vga::kVisibleLines + 2;
}

constexpr uint32_t StatusRunStart(size_t index) {
  return index == 0 ? 0 : kStatusRuns[index - 1].end;
}
}  // namespace

Vga::Vga(std::function<VirtualTime()> now, std::function<void(VirtualTime)> advance,
         std::shared_ptr<BlockPool> pool)
    : now_(std::move(now)),
      advance_(std::move(advance)),
      memory_(kPageSize * kPageCount, std::move(pool)) {
  // Without this the cursor would be an empty span at time 0, and a first poll there would step on
  // to run 1, a blank, instead of the picture run.
  LocateStatusRun(0);
}

void Vga::Attach(PortBus& bus) {
  for (uint16_t port : {kDacReadIndex, kDacWriteIndex, kDacData, kSequencerIndex, kSequencerData,
                        kSegmentSelect, kCrtcIndex, kCrtcData, kInputStatus}) {
    bus.Register(port, this);
  }
}

uint16_t Vga::crtc_start() const {
  return static_cast<uint16_t>((crtc_[kCrtcStartHigh] << 8) | crtc_[kCrtcStartLow]);
}

// DotToTime rounds down, so the plain quotient can be one dot short: dot 1 starts at 39 ns, yet 39
// * 1007 / 40000 gives 0. The loops settle the result against DotToTime itself, which keeps the
// two conversions consistent at the edges.
uint64_t Vga::TimeToDot(VirtualTime t) {
  // The largest dot whose start time is at or before t.
  uint64_t dot = t * 1007 / 40000;
  while (DotToTime(dot + 1) <= t) ++dot;
  while (dot > 0 && DotToTime(dot) > t) --dot;
  return dot;
}

// Works from the time alone and leaves both the cursor and the clock where they are.
uint8_t Vga::StatusAt(VirtualTime t) const {
  return kStatusRuns[StatusRunOf(TimeToDot(t) % kDotsPerFrame)].status;
}

void Vga::SeekStatusRun(VirtualTime t) {
  // The span is half-open: a poll at exactly run_end_ belongs to the next run, which is where In8
  // sends the clock.
  if (t >= run_start_ && t < run_end_) return;
  if (t >= run_end_) {
    // The next run: where a poll that ended the last one looks.
    size_t index = run_index_ + 1;
    uint64_t frame = run_frame_;
    // Run 802 is the frame's last; after it comes run 0 of the next frame.
    if (index == kRunsPerFrame) {
      index = 0;
      ++frame;
    }
    const VirtualTime end = DotToTime(frame * kDotsPerFrame + kStatusRuns[index].end);
    if (t < end) {
      run_frame_ = frame;
      run_index_ = index;
      run_start_ = run_end_;
      run_end_ = end;
      return;
    }
  }
  // Reached when time lies before the cursor or more than one run past it.
  LocateStatusRun(t);
}

void Vga::LocateStatusRun(VirtualTime t) {
  const uint64_t dot = TimeToDot(t);
  run_frame_ = dot / kDotsPerFrame;
  run_index_ = StatusRunOf(dot % kDotsPerFrame);
  const uint64_t frame_start = run_frame_ * kDotsPerFrame;
  run_start_ = DotToTime(frame_start + StatusRunStart(run_index_));
  run_end_ = DotToTime(frame_start + kStatusRuns[run_index_].end);
}

VirtualTime Vga::NextRetraceStart(VirtualTime after) {
  const uint64_t dot = TimeToDot(after);
  uint64_t frame = dot / kDotsPerFrame;
  VirtualTime when = DotToTime(frame * kDotsPerFrame + kRetraceStartLine * kDotsPerLine);
  // The result is strictly later than the argument: 0 gives 13092353 ns, and passing that time
  // back gives the retrace of the next frame, not the same one again.
  if (when <= after)
    when = DotToTime((frame + 1) * kDotsPerFrame + kRetraceStartLine * kDotsPerLine);
  return when;
}

void Vga::OnRetraceStart(VirtualTime when) {
  // A start address written during the frame takes effect here, so a change between its high and
  // low byte shows only if a retrace falls between the two writes.
  latched_start_ = crtc_start();
  ++retrace_count_;
  if (retrace_observer_) retrace_observer_(retrace_count_, when);
}

void Vga::VisibleImage(std::array<uint8_t, kFrameBytes>& indices) const {
  // The display memory wraps around: the image is at most two runs of it,
  // from the start to the end of memory and on from its beginning.
  const size_t start = (size_t{latched_start_} * 4) % memory_.size();
  // The start address counts units of four bytes. Start 7000h is byte 114688, which leaves 16384
  // bytes to the end of memory; the other 47616 come from its beginning. The copied bytes are
  // palette indices, not colours.
  const size_t first = std::min<size_t>(kFrameBytes, memory_.size() - start);
  std::copy_n(memory_.data() + start, first, indices.begin());
  std::copy_n(memory_.data(), kFrameBytes - first, indices.begin() + first);
}

uint8_t Vga::In8(uint16_t port) {
  switch (port) {
    case kInputStatus: {
      // The answer cannot change before the next edge of the beam, so the
      // poll moves the clock there: a busy wait costs one step per edge.
      SeekStatusRun(now_());
      // Taken before the clock moves, so the answer describes the moment of the read.
      const uint8_t status = kStatusRuns[run_index_].status;
      advance_(run_end_);
      return status;
    }
    case kDacData: {
      const DacColour& c = dac_[dac_read_index_];
      const uint8_t value = dac_read_phase_ == 0 ? c.red : dac_read_phase_ == 1 ? c.green : c.blue;
      if (++dac_read_phase_ == 3) {
        // After blue the index moves on, so a whole palette can be read in sequence; it wraps from
        // 255 to 0.
        dac_read_phase_ = 0;
        ++dac_read_index_;
      }
      return value;
    }
    case kDacWriteIndex:
      return dac_write_index_;
    case kSequencerIndex:
      return sequencer_index_;
    case kSequencerData:
      return sequencer_[sequencer_index_];
    case kSegmentSelect:
      return static_cast<uint8_t>(write_page_);
    case kCrtcIndex:
      return crtc_index_;
    case kCrtcData:
      return crtc_[crtc_index_];
    // Port 3C7h is registered for its writes, so reading it ends here.
    default:
      return 0xFF;
  }
}

void Vga::Out8(uint16_t port, uint8_t value) {
  switch (port) {
    case kDacWriteIndex:
      dac_write_index_ = value;
      dac_write_phase_ = 0;
      break;
    case kDacReadIndex:
      dac_read_index_ = value;
      dac_read_phase_ = 0;
      break;
    case kDacData: {
      const uint8_t v = value & 0x3F;
      if (dac_write_phase_ == 0) dac_pending_.red = v;
      if (dac_write_phase_ == 1) dac_pending_.green = v;
      if (dac_write_phase_ == 2) {
        dac_pending_.blue = v;
        // The entry changes in one piece on the third byte. Setting the write index earlier
        // restarts at red, and the unfinished colour never reaches the palette.
        dac_[dac_write_index_++] = dac_pending_;
        dac_write_phase_ = 0;
      } else {
        ++dac_write_phase_;
      }
      break;
    }
    case kSegmentSelect:
      // The low nibble selects the 64 KiB segment that writes go to.
      write_page_ = (value & 0x0F) % kPageCount;
      break;
    case kSequencerIndex:
      sequencer_index_ = value;
      break;
    case kSequencerData:
      if (sequencer_index_ == kTridentBankRegister) {
        // The bank register's bit 1 is inverted on writes.
        const uint8_t stored = value ^ 0x02;
        // Reads return this stored form: writing 03h keeps 01h and selects page 1. With two pages,
        // bit 0 alone decides the page.
        sequencer_[sequencer_index_] = stored;
        write_page_ = (stored & 0x0F) % kPageCount;
      } else {
        sequencer_[sequencer_index_] = value;
      }
      break;
    case kCrtcIndex:
      crtc_index_ = value;
      break;
    case kCrtcData:
      // The 8-bit index cannot leave the 256-entry array, so no range check is needed.
      crtc_[crtc_index_] = value;
      break;
    default:
      break;
  }
}

}  // namespace platform
