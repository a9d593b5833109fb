/*
 * Turns a packed module member into a record block, a pattern block and one block per non-empty
 * sample, taken from the runtime's paragraph heap. LoadMusic derives the member name,
 * LoadPackedModule opens the member, and ReadPackedModule reads it from front to back after a peek
 * at the signature, so the order of its reads is the member's layout. Patterns and samples are
 * read into their final blocks and converted there in place. A broken limit comes back as text,
 * which LoadPackedModule passes to FatalError. Zero segments in the record tell FreeModule which
 * samples have no block.
 */
#include "sound/music_loader.h"

#include <algorithm>
#include <array>

#include "bank/bank.h"
#include "platform/machine.h"
#include "runtime/runtime.h"
#include "sound/module_format.h"
#include "sound/music_module.h"

namespace sound {

namespace {

constexpr size_t kNameSuffixLength = 3;
constexpr char kPackedSuffix[] = "4md";
// 1024 / 16 = 64 paragraphs; the largest song, 63 patterns, takes 4032 of them, just under 64 KiB.
constexpr uint16_t kParagraphsPerPattern = format::kPatternSize / 16;

// Lets ReadPackedModule work on a source other than a bank. It holds only a reference, so the bank
// must outlive it.
class BankMember : public MemberSource {
 public:
  explicit BankMember(bank::Bank& bank) : bank_(bank) {}
  void Seek(int32_t position) override { bank_.SeekMember(position); }
  void Skip(int16_t delta) override { bank_.SkipMember(delta); }
  uint16_t Read(std::span<uint8_t> destination) override { return bank_.ReadMember(destination); }

 private:
  bank::Bank& bank_;
};

uint16_t BigEndian(const uint8_t* bytes) {
  return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

bool IsLongForm(const std::array<uint8_t, format::kSignatureSize>& signature) {
  // The four bytes have no terminator, hence the explicit size. Any other text selects the
  // 15-sample form, where these bytes are already pattern data.
  const std::string_view text(reinterpret_cast<const char*>(signature.data()), signature.size());
  return std::find(format::kLongFormSignatures.begin(), format::kLongFormSignatures.end(), text) !=
         format::kLongFormSignatures.end();
}

}  // namespace

std::string PackedMemberName(std::string_view requested_name) {
  if (requested_name.size() < kNameSuffixLength) return std::string(requested_name);
  return std::string(requested_name.substr(0, requested_name.size() - kNameSuffixLength)) +
         kPackedSuffix;
}

// Loading and freeing test the same setting; without the device LoadMusic leaves the caller's
// module number untouched.
bool MusicLoader::Active() const { return runtime_.config.SoundBlaster(); }

void MusicLoader::LoadMusic(std::string_view requested_name, uint16_t& module, bool halve_samples) {
  if (!Active()) return;
  if (requested_name.size() < kNameSuffixLength) {
    runtime_.FatalError(runtime::kFatalExit, "Music name \"" + std::string(requested_name) +
                                                 "\" is shorter than three characters");
  }
  LoadPackedModule(PackedMemberName(requested_name), module, halve_samples);
}

void MusicLoader::LoadPackedModule(std::string_view member_name, uint16_t& module,
                                   bool halve_samples) {
  if (!Active()) return;
  bank_->OpenMember(member_name);
  BankMember member(*bank_);
  if (auto problem = ReadPackedModule(member, module, halve_samples)) {
    runtime_.FatalError(runtime::kFatalExit, "Music " + std::string(member_name) + ": " + *problem);
  }
  bank_->CloseMember();
  ModuleLoaded = true;
}

std::optional<std::string> MusicLoader::ReadPackedModule(MemberSource& member, uint16_t& module,
                                                         bool halve_samples) {
  auto& memory = runtime_.machine.memory();
  // The caller's number is set before the limits are tested, so it names a record even when a
  // problem is returned.
  module = runtime_.heap.AllocParagraphs(kMusicModuleParagraphs);  // 2
  MusicModule record(memory, module);
  auto zeroed = memory.Bytes(record.linear(), kMusicModuleBytes);
  // Zero is meaningful: segment 0 means no block, and in the 15-sample form entries 15 to 30 keep
  // length 0, which step 10 skips.
  std::fill(zeroed.begin(), zeroed.end(), uint8_t{0});

  std::array<uint8_t, format::kSignatureSize> signature{};  // 3
  member.Seek(format::kSignatureOffset);
  member.Read(signature);
  const uint8_t samples =
      IsLongForm(signature) ? format::kLongFormSamples : format::kShortFormSamples;

  member.Seek(format::kSampleRecordsOffset);  // 4
  std::optional<std::string> problem;
  for (uint8_t i = 0; i < samples; ++i) {
    member.Skip(format::kSampleNameSize);
    std::array<uint8_t, 8> fields{};
    member.Read(fields);
    // The fields are length in bytes 0-1, finetune in 2 (unused), volume in 3, loop start in 4-5
    // and loop length in 6-7. A length of 32768 words would double to 0 in 16 bits, hence the
    // limit.
    const uint16_t words = BigEndian(&fields[0]);
    if (words > format::kMaxSampleWords && !problem) {
      problem = "sample " + std::to_string(i + 1) + " has " + std::to_string(words) +
                " words, at most 32767";
    }
    record.SetSampleLength(i, static_cast<uint16_t>(words * 2));
    record.SetSampleVolume(i, fields[3]);
    record.SetLoopStart(i, static_cast<uint16_t>(BigEndian(&fields[4]) * 2));
    const uint16_t loop = static_cast<uint16_t>(BigEndian(&fields[6]) * 2);
    // 9 words double to 18 and become 0, which the mixer takes as no loop; 10 words give 20 and
    // are kept.
    record.SetLoopLength(i, loop < format::kMinLoopBytes ? 0 : loop);
  }

  uint8_t song_length = 0;  // 5
  member.Read({&song_length, 1});
  record.SetSongLength(song_length);
  member.Skip(1);
  std::array<uint8_t, format::kOrderListSize> orders{};
  member.Read(orders);
  for (uint8_t k = 0; k < orders.size(); ++k) record.SetOrderList(k, orders[k]);

  uint8_t highest = 0;  // 6
  // Entries past the song length do not count, so leftovers there cannot enlarge the pattern
  // block. Orders 0, 3, 1 give highest 3 and 4 patterns. The bound of 128 matters because the song
  // length is tested only afterwards.
  for (uint8_t k = 0; k < std::min<size_t>(song_length, orders.size()); ++k)
    highest = std::max(highest, orders[k]);
  const uint8_t patterns = static_cast<uint8_t>(highest + 1);
  if (song_length < format::kMinSongLength || song_length > format::kMaxSongLength)
    return "song length " + std::to_string(song_length) + ", not 1 to 128";
  // The limit is tested on the highest entry: in 8 bits an entry of 255
  // counts 0 patterns, which would pass and leave the song's rows outside
  // the pattern block.
  if (highest >= format::kMaxPatterns) return std::to_string(highest + 1) + " patterns, at most 63";
  if (problem) return problem;

  // The member now stands right behind the order list: at the signature in the long form, at the
  // first pattern in the short one.
  if (samples == format::kLongFormSamples) member.Skip(format::kSignatureSize);  // 7

  const uint16_t pattern_segment =  // 8
      runtime_.heap.AllocParagraphs(static_cast<uint16_t>(patterns * kParagraphsPerPattern));
  record.SetPatternSegment(pattern_segment);
  member.Read(memory.Bytes(uint32_t{pattern_segment} * 16, patterns * format::kPatternSize));
  ConvertPatterns(pattern_segment, patterns);  // 9

  for (uint8_t i = 0; i < kSampleEntries; ++i) {  // 10
    const uint16_t length = record.SampleLength(i);
    if (length == 0) continue;
    // Rounds up, with a spare paragraph for exact multiples: 40 bytes take 3 paragraphs, and so do
    // 32.
    const uint16_t segment = runtime_.heap.AllocParagraphs(static_cast<uint16_t>(length / 16 + 1));
    record.SetSampleSegment(i, segment);
    ReadSample(member, uint32_t{segment} * 16, length, halve_samples);
  }
  return std::nullopt;
}

void MusicLoader::ConvertPatterns(uint16_t segment, uint8_t patterns) {
  auto cells =
      runtime_.machine.memory().Bytes(uint32_t{segment} * 16, patterns * format::kPatternSize);
  for (size_t at = 0; at + format::kCellSize <= cells.size(); at += format::kCellSize) {
    uint8_t* bytes = &cells[at];
    // The cell is decoded completely before its bytes are overwritten, as both forms take 4 bytes.
    // Bytes 01 AC 1C 20 hold period 428, sample 1, effect Ch and parameter 20h, and become 00 01
    // 0C 20. A period outside the table becomes NoNote.
    const format::Cell decoded = format::DecodeCell(bytes);
    const NoteCell cell{format::NoteOfPeriod(decoded.period), decoded.sample, decoded.effect,
                        decoded.parameter};
    bytes[0] = static_cast<uint8_t>(cell.note);
    bytes[1] = cell.sample;
    bytes[2] = cell.effect;
    bytes[3] = cell.parameter;
  }
}

void MusicLoader::ReadSample(MemberSource& member, uint32_t block, uint16_t length,
                             bool halve_samples) {
  auto data = runtime_.machine.memory().Bytes(block, length);
  // The length is twice a word count and so even; the packed bytes fill exactly the first half of
  // the block.
  const size_t packed = length / 2;
  member.Read(data.first(packed));
  // From the back, so that no packed byte is overwritten before it is read.
  for (size_t k = packed; k-- > 0;) {
    // Byte 3Ch becomes 30h (48) at 2k and C0h (-64) at 2k + 1.
    const uint8_t b = data[k];
    data[2 * k + 1] = static_cast<uint8_t>(b << 4);
    data[2 * k] = static_cast<uint8_t>(b & 0xF0);
  }
  if (!halve_samples) return;
  // The signed cast keeps the sign: C0h is -64 and becomes -32 (E0h), where an unsigned halving
  // would give 60h.
  for (uint8_t& byte : data) byte = static_cast<uint8_t>(static_cast<int8_t>(byte) / 2);
}

void MusicLoader::FreeModule(uint16_t module) {
  if (!Active()) return;
  const MusicModule record(runtime_.machine.memory(), module);
  // The record goes last, because the segments to free are read from it.
  for (int i = kSampleEntries - 1; i >= 0; --i) {
    const uint16_t segment = record.SampleSegment(static_cast<uint8_t>(i));
    if (segment != 0) runtime_.heap.FreeParagraphs(segment);
  }
  runtime_.heap.FreeParagraphs(record.PatternSegment());
  runtime_.heap.FreeParagraphs(module);
}

}  // namespace sound
