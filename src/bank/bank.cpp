#include "bank/bank.h"

#include <algorithm>

#include "bank/implode/implode.h"
#include "platform/machine.h"
#include "runtime/runtime.h"
#include "runtime/text_screen.h"

namespace bank {

std::string BankEntryHeader::Name() const {
  const size_t length = std::min<size_t>(bytes[kNameOffset], kMaxName);
  return std::string(reinterpret_cast<const char*>(bytes.data()) + kNameOffset + 1, length);
}

int32_t BankEntryHeader::Int32At(size_t offset) const {
  return static_cast<int32_t>(uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
                              uint32_t{bytes[offset + 2]} << 16 |
                              uint32_t{bytes[offset + 3]} << 24);
}

void Bank::InitBank() {
  const std::string path = runtime_.machine.dos().Parameter(0);
  const size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  if (name.size() > 8) name.resize(8);
  ProgramBaseName = name;
  BankName = kDefaultBankName;
}

void Bank::CloseReader() {
  if (handle_open_) runtime_.machine.dos().Close(handle_);
  handle_open_ = false;
}

bool Bank::FindMember(const std::string& upper_name, BankEntryHeader& header) {
  auto& dos = runtime_.machine.dos();
  const auto end = dos.Seek(handle_, 0, platform::Dos::Origin::kEnd);
  const auto start = dos.Seek(handle_, 0, platform::Dos::Origin::kStart);
  if (!end.ok() || !start.ok()) return false;
  const uint64_t bank_size = end.value;
  uint64_t position = 0;
  while (position < bank_size) {
    header.bytes.fill(0);  // a header cut short at the bank's end is compared as far as it goes
    dos.Read(handle_, header.bytes);
    // Same length and same characters: a length byte beyond the 12-character
    // field names no request, not even the 12 characters that are there.
    if (header.bytes[BankEntryHeader::kNameOffset] == upper_name.size() &&
        header.Name() == upper_name) {
      return true;
    }
    const int64_t next =
        static_cast<int64_t>(position) + int64_t{BankEntryHeader::kSize} + header.CompressedSize();
    // A size that does not move the walk forward would walk the same entries
    // for ever: the bank ends there, as it does at a position beyond its end
    // or one that the file cannot be set to.
    if (next <= static_cast<int64_t>(position)) return false;
    if (static_cast<uint64_t>(next) >= bank_size) return false;
    const auto moved = dos.Seek(handle_, next, platform::Dos::Origin::kStart);
    if (!moved.ok() || moved.value != static_cast<uint64_t>(next)) return false;
    position = moved.value;
  }
  return false;
}

unsigned Bank::BankReadCallback(uint8_t* buffer, unsigned count) {
  // The read is not cut at the member's end: the last piece usually runs
  // into the next entry, which the decompressor leaves unread.
  if (int64_t{bytes_delivered_} >= compressed_size_) return 0;
  // Output beyond what is kept: no more input, so the decompressor ends
  // with what it holds instead of expanding the rest for nothing.
  if (output_cut_) return 0;
  const auto got = runtime_.machine.dos().Read(handle_, std::span<uint8_t>(buffer, count));
  bytes_delivered_ += got.value;
  return got.value;
}

void Bank::TempWriteCallback(const uint8_t* buffer, unsigned count) {
  const uint32_t room = output_limit_ - bytes_written_;
  if (count > room) {
    if (!output_cut_ && output_limit_ == kMaxExpandedBytes) {
      runtime_.machine.dos().ReportToHost("member " + expanding_name_ + " expands beyond " +
                                          std::to_string(kMaxExpandedBytes >> 20) +
                                          " MiB; the rest is dropped");
    }
    output_cut_ = true;
    count = room;
  }
  if (count == 0) return;
  const auto put =
      runtime_.machine.dos().Write(temp_handle_, std::span<const uint8_t>(buffer, count));
  if (!put.ok()) {
    runtime_.FatalError(runtime::kFatalExit, TempFile() + " cannot be written. (" +
                                                 runtime::NumberToText(put.error) + ")");
  }
  if (put.value < count)
    runtime_.FatalError(runtime::kFatalExit, "Disk full writing " + TempFile());
  bytes_written_ += count;
}

void Bank::ExpandToTemp(const BankEntryHeader& header) {
  auto& dos = runtime_.machine.dos();
  const uint32_t work = runtime_.heap.GetMem(kWorkAreaSize);
  const auto temp = dos.Create(TempFile(), /*temporary=*/true);
  if (temp.error == platform::kDosSharingViolation) {
    runtime_.FatalError(runtime::kFatalExit,
                        TempFile() + " is in use: another player runs in this folder.");
  }
  if (!temp.ok()) {
    runtime_.FatalError(runtime::kFatalExit, TempFile() + " cannot be created. (" +
                                                 runtime::NumberToText(temp.error) + ")");
  }
  temp_handle_ = temp.value;
  temp_open_ = true;
  bytes_delivered_ = 0;
  compressed_size_ = header.CompressedSize();
  output_limit_ = static_cast<uint32_t>(
      std::clamp<int64_t>(header.ExpandedSize(), 0, int64_t{kMaxExpandedBytes}));
  bytes_written_ = 0;
  output_cut_ = false;
  expanding_name_ = header.Name();
  implode::Explode(
      [this](uint8_t* buffer, unsigned count) { return BankReadCallback(buffer, count); },
      [this](const uint8_t* buffer, unsigned count) { TempWriteCallback(buffer, count); },
      runtime_.machine.memory().Bytes(work, kWorkAreaSize));
  dos.Close(temp_handle_);
  temp_open_ = false;
  runtime_.heap.FreeMem(work, kWorkAreaSize);
}

void Bank::CheckBankSize() {
  auto& dos = runtime_.machine.dos();
  const auto end = dos.Seek(handle_, 0, platform::Dos::Origin::kEnd);
  if (end.ok() && end.value > kMaxBankBytes) {
    runtime_.FatalError(runtime::kFatalExit, BankName + " bank is larger than 4 GiB.");
  }
}

void Bank::OpenMember(std::string_view name) {
  const std::string upper = runtime::UpperCase(name);
  auto& dos = runtime_.machine.dos();
  CloseReader();
  const auto bank = dos.Open(BankName);
  if (!bank.ok()) {
    runtime_.FatalError(runtime::kFatalExit, BankName + " bank does not exist. (" +
                                                 runtime::NumberToText(bank.error) + ")");
  }
  handle_ = bank.value;
  handle_open_ = true;
  CheckBankSize();
  BankEntryHeader header;
  if (!FindMember(upper, header)) {
    runtime_.FatalError(runtime::kFatalExit, "File not found in bank: " + upper);
  }
  ExpandToTemp(header);
  member_eof_ = false;
  member_size_ = header.ExpandedSize();

  CloseReader();
  const auto temp = dos.Open(TempFile());
  handle_ = temp.value;
  handle_open_ = temp.ok();
  position_ = 0;
  temp_size_ = 0;
  cache_start_ = 0;
  cache_fill_ = 0;
  if (handle_open_) {
    temp_size_ = static_cast<uint32_t>(dos.Seek(handle_, 0, platform::Dos::Origin::kEnd).value);
    dos.Seek(handle_, 0, platform::Dos::Origin::kStart);
  }
}

bool Bank::FillCache() {
  if (position_ >= cache_start_ && position_ - cache_start_ < cache_fill_) return true;
  cache_start_ = position_;
  cache_fill_ = 0;
  if (!handle_open_ || position_ >= temp_size_) return false;
  auto& dos = runtime_.machine.dos();
  if (!dos.Seek(handle_, position_, platform::Dos::Origin::kStart).ok()) return false;
  cache_fill_ = dos.Read(handle_, cache_).value;
  return cache_fill_ > 0;
}

uint16_t Bank::ReadMember(std::span<uint8_t> destination) {
  member_eof_ = false;
  if (destination.size() > 0xFFFF) destination = destination.first(0xFFFF);
  size_t got = 0;
  while (got < destination.size() && FillCache()) {
    const size_t offset = position_ - cache_start_;
    const size_t n = std::min<size_t>(destination.size() - got, cache_fill_ - offset);
    std::copy_n(cache_.begin() + offset, n, destination.begin() + got);
    got += n;
    position_ += static_cast<uint32_t>(n);
  }
  if (position_ >= temp_size_) member_eof_ = true;
  return static_cast<uint16_t>(got);
}

void Bank::SeekMember(int32_t position) {
  // A position before the member's start is refused, as the file's seek
  // refuses it; one beyond its end reads nothing.
  if (!handle_open_ || position < 0) return;
  position_ = static_cast<uint32_t>(position);
}

// The sum is taken in 64 bits and wraps to 32 as the 32-bit position would.
void Bank::SkipMember(int16_t delta) {
  SeekMember(static_cast<int32_t>(int64_t{position_} + delta));
}

void Bank::ReadMemberLine(std::string& destination) {
  destination.clear();
  uint8_t current = 0;
  auto keep = [&destination](uint8_t byte) {
    if (destination.size() < kMaxLine) destination.push_back(static_cast<char>(byte));
  };
  while (!member_eof_ && current != '\n') {
    ReadMember(std::span<uint8_t>(&current, 1));
    if (current == '\r') {
      ReadMember(std::span<uint8_t>(&current, 1));  // the byte after a carriage return is dropped
    } else {
      keep(current);
    }
  }
}

void Bank::CloseMember() { runtime_.machine.dos().Delete(TempFile()); }

}  // namespace bank
