#include "gfx/animation.h"

#include <algorithm>

#include "bank/bank.h"
#include "gfx/display.h"
#include "platform/machine.h"
#include "runtime/runtime.h"

namespace gfx {

void Animation::PlayAnimation(std::string_view name, uint16_t speed) {
  name_ = runtime::UpperCase(name);
  DeltaBuffer = runtime_.heap.GetMem(kDeltaBufferSize);
  auto buffer = runtime_.machine.memory().Bytes(DeltaBuffer, kDeltaBufferSize);
  std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  bank_.OpenMember(name);
  ReadHead();
  ReadKeyFrame();
  display_.WaitRetrace(static_cast<uint8_t>(speed + 24));
  for (uint16_t i = 1; i <= Table.FrameCount; ++i) {
    PlayNextDelta();
    display_.WaitRetrace(static_cast<uint8_t>(speed));
  }
  bank_.CloseMember();
  runtime_.heap.FreeMem(DeltaBuffer, kDeltaBufferSize);
}

// The head as the player reads it: the count, then the rest of the table
// only when the count is one it holds. Bytes that a member cut short lacks
// stay zero.
void Animation::ReadHead() {
  std::array<uint8_t, FrameTableBytes(kMaxDeltaFrames)> head{};
  bank_.ReadMember(std::span(head).first(1));
  size_t length = 1;
  if (head[0] <= kMaxDeltaFrames) {
    length = FrameTableBytes(head[0]);
    bank_.ReadMember(std::span(head).subspan(1, length - 1));
  }
  Table = ReadFrameTable(std::span(head).first(length));
  if (!Table.Refusal.empty()) Refuse(Table.Refusal);
}

void Animation::ReadKeyFrame() {
  const uint32_t size = Table.KeyFrameSize;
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
  bank_.SeekMember(static_cast<int32_t>(Table.FrameOffsets[CurrentFrame]));
  // Bytes the member does not hold leave the buffer's older contents in place.
  bank_.ReadMember(runtime_.machine.memory().Bytes(DeltaBuffer, Table.FrameSizes[CurrentFrame]));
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
