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

  runtime::Runtime& runtime_;
  uint16_t handle_ = 0;  // the bank during a lookup, the temporary file while a member is open
  bool handle_open_ = false;
  bool member_eof_ = false;
  int32_t member_size_ = 0;
  uint32_t position_ = 0;   // read position in the temporary file
  uint32_t temp_size_ = 0;  // the temporary file's length once expanded
  // During an expansion: the temporary file being written, and the
  // compressed bytes handed over so far against the header's count.
  uint16_t temp_handle_ = 0;
  bool temp_open_ = false;
  uint32_t bytes_delivered_ = 0;
  int64_t compressed_size_ = 0;
};

}  // namespace bank
