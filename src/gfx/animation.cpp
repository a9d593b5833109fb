#include "gfx/animation.h"

#include <algorithm>

#include "bank/bank.h"
#include "gfx/display.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

namespace {

template <typename Number>
Number ReadNumber(bank::Bank& bank) {
  std::array<uint8_t, sizeof(Number)> bytes{};  // a member cut short reads as zeros
  bank.ReadMember(bytes);
  Number value = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    value |= static_cast<Number>(Number{bytes[i]} << (8 * i));
  return value;
}

}  // namespace

void Animation::PlayAnimation(std::string_view name, uint16_t speed) {
  name_ = runtime::UpperCase(name);
  DeltaBuffer = runtime_.heap.GetMem(kDeltaBufferSize);
  auto buffer = runtime_.machine.memory().Bytes(DeltaBuffer, kDeltaBufferSize);
  std::fill(buffer.begin(), buffer.end(), 0);
  bank_.OpenMember(name);
  ReadFrameTable();
  ReadKeyFrame();
  display_.WaitRetrace(static_cast<uint8_t>(speed + 24));
  for (uint16_t i = 1; i <= FrameCount; ++i) {
    PlayNextDelta();
    display_.WaitRetrace(static_cast<uint8_t>(speed));
  }
  bank_.CloseMember();
  runtime_.heap.FreeMem(DeltaBuffer, kDeltaBufferSize);
}

void Animation::ReadFrameTable() {
  FrameCount = ReadNumber<uint8_t>(bank_);
  if (FrameCount > kMaxDeltaFrames) {
    Refuse("has " + std::to_string(FrameCount) + " delta frames, at most " +
           std::to_string(kMaxDeltaFrames));
  }
  for (uint16_t i = 1; i <= FrameCount; ++i) {
    FrameOffsets[i] = ReadNumber<uint32_t>(bank_);
    FrameSizes[i] = ReadNumber<uint16_t>(bank_);
    if (FrameSizes[i] > kDeltaBufferSize) {
      Refuse("frame " + std::to_string(i) + " has " + std::to_string(FrameSizes[i]) +
             " bytes, at most " + std::to_string(kDeltaBufferSize));
    }
  }
}

void Animation::ReadKeyFrame() {
  const uint32_t size = ReadNumber<uint32_t>(bank_);
  if (size > kMaxKeyFrameSize) {
    Refuse("key frame has " + std::to_string(size) + " bytes, at most " +
           std::to_string(kMaxKeyFrameSize));
  }
  if (size < kMinKeyFrameSize) {
    Refuse("key frame has " + std::to_string(size) + " bytes, at least " +
           std::to_string(kMinKeyFrameSize));
  }
  const uint32_t block = runtime_.heap.GetMem(size);
  bank_.ReadMember(runtime_.machine.memory().Bytes(block, size));
  DecodeKeyFrame(block, static_cast<uint16_t>(size));
  runtime_.heap.FreeMem(block, size);
  CurrentFrame = 1;
}

void Animation::DecodeKeyFrame(uint32_t data, uint16_t size) {
  auto& machine = runtime_.machine;
  const auto key_frame = machine.memory().Bytes(data, size);
  // Straight to the DAC, without a retrace wait; the palette copies keep the
  // last picture's palette, so a later fade starts from that one.
  const Palette palette = KeyFramePalette(key_frame);
  machine.Out8(platform::Vga::kDacWriteIndex, 0);
  for (uint8_t component : palette) machine.Out8(platform::Vga::kDacData, component);
  DecodeKeyFramePixels(key_frame, display_.Screen());
}

void Animation::PlayNextDelta() {
  bank_.SeekMember(static_cast<int32_t>(FrameOffsets[CurrentFrame]));
  // Bytes the member does not hold leave the buffer's older contents in place.
  bank_.ReadMember(runtime_.machine.memory().Bytes(DeltaBuffer, FrameSizes[CurrentFrame]));
  read_index_ = 0;
  ++CurrentFrame;
  ApplyDelta();
}

void Animation::ApplyDelta() {
  const auto buffer = runtime_.machine.memory().Bytes(DeltaBuffer, kDeltaBufferSize);
  const DeltaEnd end = ApplyDeltaRecords(buffer, display_.Screen());
  read_index_ = static_cast<uint32_t>(end.read_index);
  position_ = end.position;
}

void Animation::Refuse(const std::string& problem) {
  runtime_.FatalError(runtime::kFatalExit, "Animation " + problem + ": " + name_);
}

}  // namespace gfx
