// The resource bank: a file of entries, each a 26-byte header followed by a
// member compressed in the implode format. Opening a member finds it by name
// and expands it whole into the temporary file, from which the one shared
// reader serves the loaders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace runtime {
class Runtime;
}

namespace bank {

inline constexpr char kDefaultBankName[] = "tovak.-0";
inline constexpr uint32_t kWorkAreaSize = 35256;
inline constexpr size_t kMaxLine = 255;
// The most that a member expands to, far above any real one: the
// decompressor's output beyond is dropped, so that a small bank cannot fill
// the disk.
inline constexpr uint32_t kMaxExpandedBytes = 16u << 20;
// The furthest that DOS's 32-bit file positions reach: a bank beyond it
// cannot be walked.
inline constexpr uint64_t kMaxBankBytes = 0xFFFFFFFFu;
// The member reader keeps this much of the temporary file in memory, as the
// operating system's file buffering would, so that single-byte reads cost no
// system call each.
inline constexpr size_t kReadCacheBytes = 4096;

struct BankEntryHeader {
  static constexpr size_t kSize = 26;
  static constexpr size_t kNameOffset = 5;
  static constexpr size_t kMaxName = 12;
  static constexpr size_t kCompressedSizeOffset = 18;
  static constexpr size_t kExpandedSizeOffset = 22;

  std::array<uint8_t, kSize> bytes{};

  // The stored name: its length byte, then that many characters (at most 12).
  std::string Name() const;
  int32_t CompressedSize() const { return Int32At(kCompressedSizeOffset); }
  int32_t ExpandedSize() const { return Int32At(kExpandedSizeOffset); }

 private:
  int32_t Int32At(size_t offset) const;
};

class Bank {
 public:
  explicit Bank(runtime::Runtime& runtime) : runtime_(runtime) {}

  // The module's initialisation: the program's own base name, and the
  // default bank name.
  void InitBank();

  void OpenMember(std::string_view name);
  uint16_t ReadMember(std::span<uint8_t> destination);
  void SeekMember(int32_t position);
  void SkipMember(int16_t delta);
  void ReadMemberLine(std::string& destination);
  void CloseMember();
  bool MemberEof() const { return member_eof_; }
  int32_t MemberSize() const { return member_size_; }
  // The bytes that the temporary file really holds (MemberSize is only what
  // the header claims).
  uint32_t MemberLength() const { return temp_size_; }

  std::string BankName = kDefaultBankName;
  std::string ProgramBaseName;
  std::string TempFile() const { return ProgramBaseName + ".$$$"; }

 private:
  bool FindMember(const std::string& upper_name, BankEntryHeader& header);
  void ExpandToTemp(const BankEntryHeader& header);
  // The decompressor's input: pieces of the bank from the member's data on.
  unsigned BankReadCallback(uint8_t* buffer, unsigned count);
  // The decompressor's output: appended to the temporary file.
  void TempWriteCallback(const uint8_t* buffer, unsigned count);
  void CloseReader();
  void CheckBankSize();
  // Makes the cache hold the byte at position_; false at the file's end.
  bool FillCache();

  runtime::Runtime& runtime_;
  uint16_t handle_ = 0;  // the bank during a lookup, the temporary file while a member is open
  bool handle_open_ = false;
  bool member_eof_ = false;
  int32_t member_size_ = 0;
  uint32_t position_ = 0;   // read position in the temporary file
  uint32_t temp_size_ = 0;  // the temporary file's length once expanded
  std::array<uint8_t, kReadCacheBytes> cache_{};
  uint32_t cache_start_ = 0;  // the file position of cache_[0]
  uint32_t cache_fill_ = 0;   // bytes of cache_ that hold the file
  // During an expansion: the temporary file being written, and the
  // compressed bytes handed over so far against the header's count.
  uint16_t temp_handle_ = 0;
  bool temp_open_ = false;
  uint32_t bytes_delivered_ = 0;
  int64_t compressed_size_ = 0;
  // The output the expansion keeps: the header's expanded size, at most
  // kMaxExpandedBytes; once it is reached, no more input is handed over.
  uint32_t output_limit_ = 0;
  uint32_t bytes_written_ = 0;
  bool output_cut_ = false;
  std::string expanding_name_;  // for the line that says so
};

}  // namespace bank
