#include "platform/vga.h"

#include <algorithm>

namespace platform {

namespace {
constexpr uint8_t kTridentBankRegister = 0x0E;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;
}  // namespace

Vga::Vga(std::function<VirtualTime()> now, std::function<void(VirtualTime)> advance)
    : now_(std::move(now)), advance_(std::move(advance)), memory_(kPageSize * kPageCount, 0) {}

void Vga::Attach(PortBus& bus) {
  for (uint16_t port : {kDacReadIndex, kDacWriteIndex, kDacData, kSequencerIndex, kSequencerData,
                        kSegmentSelect, kCrtcIndex, kCrtcData, kInputStatus}) {
    bus.Register(port, this);
  }
}

uint16_t Vga::crtc_start() const {
  return static_cast<uint16_t>((crtc_[kCrtcStartHigh] << 8) | crtc_[kCrtcStartLow]);
}

uint64_t Vga::TimeToDot(VirtualTime t) {
  // The largest dot whose start time is at or before t.
  uint64_t dot = t * 1007 / 40000;
  while (DotToTime(dot + 1) <= t) ++dot;
  while (dot > 0 && DotToTime(dot) > t) --dot;
  return dot;
}

uint8_t Vga::StatusAt(VirtualTime t) const {
  const uint64_t in_frame = TimeToDot(t) % kDotsPerFrame;
  const uint64_t line = in_frame / kDotsPerLine;
  const uint64_t column = in_frame % kDotsPerLine;
  uint8_t status = 0;
  if (line >= kVisibleLines || column >= kVisibleDots) status |= kStatusBlank;
  if (line >= kRetraceStartLine && line < kRetraceEndLine) status |= kStatusRetrace;
  return status;
}

VirtualTime Vga::NextStatusChange(VirtualTime t) const {
  const uint64_t dot = TimeToDot(t);
  const uint64_t frame_start = dot - dot % kDotsPerFrame;
  const uint64_t line = (dot % kDotsPerFrame) / kDotsPerLine;
  const uint64_t column = dot % kDotsPerLine;
  const uint64_t line_start = frame_start + line * kDotsPerLine;
  uint64_t next;
  if (line < kVisibleLines) {
    next = column < kVisibleDots ? line_start + kVisibleDots : line_start + kDotsPerLine;
  } else if (line < kRetraceStartLine) {
    next = frame_start + kRetraceStartLine * kDotsPerLine;
  } else if (line < kRetraceEndLine) {
    next = frame_start + kRetraceEndLine * kDotsPerLine;
  } else {
    next = frame_start + kDotsPerFrame;
  }
  return DotToTime(next);
}

VirtualTime Vga::NextRetraceStart(VirtualTime after) {
  const uint64_t dot = TimeToDot(after);
  uint64_t frame = dot / kDotsPerFrame;
  VirtualTime when = DotToTime(frame * kDotsPerFrame + kRetraceStartLine * kDotsPerLine);
  if (when <= after)
    when = DotToTime((frame + 1) * kDotsPerFrame + kRetraceStartLine * kDotsPerLine);
  return when;
}

void Vga::OnRetraceStart(VirtualTime when) {
  latched_start_ = crtc_start();
  ++retrace_count_;
  if (retrace_observer_) retrace_observer_(retrace_count_, when);
}

void Vga::VisibleImage(std::array<uint8_t, kFrameBytes>& indices) const {
  // The display memory wraps around: the image is at most two runs of it,
  // from the start to the end of memory and on from its beginning.
  const size_t start = (size_t{latched_start_} * 4) % memory_.size();
  const size_t first = std::min<size_t>(kFrameBytes, memory_.size() - start);
  std::copy_n(memory_.begin() + start, first, indices.begin());
  std::copy_n(memory_.begin(), kFrameBytes - first, indices.begin() + first);
}

uint8_t Vga::In8(uint16_t port) {
  switch (port) {
    case kInputStatus: {
      // The answer cannot change before the next edge of the beam, so the
      // poll moves the clock there: a busy wait costs one step per edge.
      const VirtualTime t = now_();
      const uint8_t status = StatusAt(t);
      advance_(NextStatusChange(t));
      return status;
    }
    case kDacData: {
      const DacColour& c = dac_[dac_read_index_];
      const uint8_t value = dac_read_phase_ == 0 ? c.red : dac_read_phase_ == 1 ? c.green : c.blue;
      if (++dac_read_phase_ == 3) {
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
      crtc_[crtc_index_] = value;
      break;
    default:
      break;
  }
}

}  // namespace platform
